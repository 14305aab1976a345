// The message box in the terminal: the error dialog and the critical boxes
// as a framed box over the screen, with the caption in its top edge, the
// text inside and the buttons below it, answered from the keyboard.
#pragma once
#include <string>
#include <vector>
#include "platform/plat_msgbox.h"
#include "runtime/terminal/term_cells.h"
#include "runtime/terminal/term_keys.h"

struct TermDialog {
    std::string caption;
    std::string text;  // line feeds start new lines
    PlatMsgBoxButtons buttons = PLAT_MB_OK;
    int32_t focused = 0;  // 0: Yes or OK, 1: No
};

// Draw the box into the cells (columns x rows), centred.
void term_dialog_draw(const TermDialog& dialog, std::vector<TermCell>& cells, int32_t columns, int32_t rows);

// Give the dialog a key: Y chooses Yes and N No; Enter and Space press the
// focused button (Yes or OK at first); Tab and the cursor keys move the
// focus; Escape chooses No (OK in an OK box). Returns the answer, or
// PLAT_MB_FAILED while the box stays open.
PlatMsgBoxResult term_dialog_key(TermDialog& dialog, const TermKey& key);
