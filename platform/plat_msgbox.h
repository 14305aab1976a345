// The message box's buttons and answers, shared by every front end's box
// (the X11 dialog, the terminal's, a page's).
#pragma once

enum PlatMsgBoxButtons { PLAT_MB_OK = 0, PLAT_MB_YES_NO = 4 };
enum PlatMsgBoxResult { PLAT_MB_FAILED = 0, PLAT_MB_RESULT_OK = 1, PLAT_MB_RESULT_YES = 6, PLAT_MB_RESULT_NO = 7 };

// A message box: shows the text under the caption and returns the button
// chosen, or PLAT_MB_FAILED when no box could be shown.
using PlatMsgBoxFunc = PlatMsgBoxResult (*)(const char* text, const char* caption, PlatMsgBoxButtons buttons);

// Writes a box's caption and text to standard error ("tolmerand: caption",
// then each line of the text indented), for a user who cannot see the box.
void plat_msgbox_to_stderr(const char* text, const char* caption);
