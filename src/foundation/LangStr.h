#pragma once
// Embedded language tables (UTF-8 "key=text" lines) and the card-spread help pages.

extern const char LangStrTW[]; // Traditional Chinese, also used for Japanese
extern const char LangStrEN[]; // English

constexpr int GvDivinFrontDocCount = 11;
// HTML help of each Zi Wei card spread (UTF-8, Traditional Chinese), by spread number.
extern const char *const GvDivinFrontDoc[GvDivinFrontDocCount];
