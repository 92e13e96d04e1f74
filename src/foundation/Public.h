#pragma once
// Process-wide user-interface globals: the language object, the busy image and the
// shared frame timer.
class QObject;
class QTimer;
class TVadLang;

// The language object; created by VadPublicInit, freed by VadPublicDone.
extern TVadLang *VadLang;
// The busy image of the main window (a widget: "visible" and "enabled" properties,
// raise slot); null until the main window sets it.
extern QObject *WaitImage_;
// The shared 100 ms frame timer of the main window; null until the main window sets it.
extern QTimer *GlobeFrameTimer_;

// Start-up, before the main window: creates VadLang without a language folder and
// switches it to the system language. Does nothing when it exists.
void VadPublicInit();
// Program end: frees VadLang and every language-dependent table registered with it.
void VadPublicDone();

// Shows the busy image when it exists and is hidden.
void AniIndicatorShow();
// Hides the busy image when it exists and is visible.
void AniIndicatorHide();
