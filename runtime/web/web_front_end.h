// The web front end: the game's screen in the page's canvas, keys from the
// page's key events, the message boxes as the page's dialogs, and the end
// of the game shown in the page. The page's side is web/page.js.
#pragma once
#include "runtime/core/front_end.h"

extern const RtFrontEnd rt_web_front_end;
