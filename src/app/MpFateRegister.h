#pragma once
// Gives the natal chart page (a screen below the shell) the shell's birth-record
// editor, record groups and report host.
void RegisterMpFateHooks();
