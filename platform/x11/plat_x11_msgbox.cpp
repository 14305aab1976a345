// The message box: a small blocking X11 dialog with its own display
// connection, so that only the calling thread waits while the game window
// goes on being drawn by the display thread. The caption and text are also
// written to standard error, for a user who has no display at all.
#include "platform/x11/plat_x11_msgbox.h"
#include "platform/x11/plat_window_identity.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Atomic, so a hook can be installed on one thread while another thread shows a box, without a
// data race.
std::atomic<PlatMsgBoxFunc> msgbox_hook{nullptr};

// Always starts with one empty line, so empty text yields one empty line and a trailing line feed
// yields a final empty line. Carriage returns are dropped, so "a\r\nb" gives the two lines "a" and
// "b".
std::vector<std::string> split_lines(const char* text) {
    std::vector<std::string> lines(1);
    for (const char* p = text; *p; ++p) {
        if (*p == '\n') {
            lines.emplace_back();
        } else if (*p != '\r') {
            lines.back() += *p;
        }
    }
    return lines;
}

// A button's label, the result it returns, and its top-left corner as set by layout. Every button
// has the same fixed size, PLAT_MB_BUTTON_WIDTH by PLAT_MB_BUTTON_HEIGHT.
struct Button {
    const char* label;
    PlatMsgBoxResult result;
    int x, y;
};

// All the state that one plat_message_box call shares between layout, draw and run_dialog.
// own_font records how the font must be released at the end, and the colour fields hold pixel
// values from alloc_colour.
struct Dialog {
    Display* display;
    Window window;
    GC gc;
    XFontStruct* font;
    bool own_font;
    unsigned long background, face, face_pressed, border, text;
    std::vector<std::string> lines;
    std::vector<Button> buttons;
    int width, height, line_height;
    int focused;  // index of the button Enter and Space activate
    int pressed;  // button held down with the mouse, -1 when none
};

// Takes 0xRRGGBB and scales each 8-bit channel to X's 16 bits by multiplying by 257, so 0xFF
// becomes 0xFFFF and 0x80 becomes 0x8080. Returns the fallback pixel when the default colormap
// cannot allocate the colour.
unsigned long alloc_colour(Display* display, unsigned long rgb, unsigned long fallback) {
    XColor colour{};
    colour.red = static_cast<unsigned short>(((rgb >> 16) & 0xFF) * 257);
    colour.green = static_cast<unsigned short>(((rgb >> 8) & 0xFF) * 257);
    colour.blue = static_cast<unsigned short>((rgb & 0xFF) * 257);
    colour.flags = DoRed | DoGreen | DoBlue;
    Colormap map = DefaultColormap(display, DefaultScreen(display));
    return XAllocColor(display, map, &colour) ? colour.pixel : fallback;
}

// Tries the named fonts in order. If neither loads, it queries the default GC's font, which this
// code does not own, so own is false and only its info is freed later. The result can still be
// null; every caller checks for that and uses fixed metrics instead.
XFontStruct* load_font(Display* display, bool* own) {
    const char* names[] = {"-misc-fixed-medium-r-normal--13-*-*-*-*-*-iso8859-1", "fixed"};
    for (const char* name : names) {
        if (XFontStruct* font = XLoadQueryFont(display, name)) {
            *own = true;
            return font;
        }
    }
    *own = false;
    return XQueryFont(display, XGContextFromGC(DefaultGC(display, DefaultScreen(display))));
}

int text_width(const Dialog& d, const std::string& s) {
    // Without a font, each byte is estimated at 6 pixels, so "Yes" measures 18.
    return d.font ? XTextWidth(d.font, s.c_str(), static_cast<int>(s.size())) : 6 * static_cast<int>(s.size());
}

// Returns the index of the button whose half-open rectangle holds the point, or -1 when the point
// is on no button.
int button_at(const Dialog& d, int x, int y) {
    for (size_t i = 0; i < d.buttons.size(); ++i) {
        const Button& b = d.buttons[i];
        if (x >= b.x && x < b.x + PLAT_MB_BUTTON_WIDTH && y >= b.y && y < b.y + PLAT_MB_BUTTON_HEIGHT)
            return static_cast<int>(i);
    }
    return -1;
}

// Repaints the whole window in order: background, text lines, then buttons. The held button gets
// the darker face. The flush sends the buffered drawing at once, because the event loop may block
// in XNextEvent before any further requests are sent.
void draw(const Dialog& d) {
    Display* dp = d.display;
    XSetForeground(dp, d.gc, d.background);
    XFillRectangle(dp, d.window, d.gc, 0, 0, d.width, d.height);

    int ascent = d.font ? d.font->ascent : 10;
    XSetForeground(dp, d.gc, d.text);
    for (size_t i = 0; i < d.lines.size(); ++i) {
        const std::string& s = d.lines[i];
        // Line i's top edge is the margin plus i line heights; adding the ascent gives its
        // baseline. The ascent is taken as 10 when there is no font.
        int y = PLAT_MB_MARGIN + static_cast<int>(i) * d.line_height + ascent;
        XDrawString(dp, d.window, d.gc, PLAT_MB_MARGIN, y, s.c_str(), static_cast<int>(s.size()));
    }

    for (size_t i = 0; i < d.buttons.size(); ++i) {
        const Button& b = d.buttons[i];
        bool down = d.pressed == static_cast<int>(i);
        XSetForeground(dp, d.gc, down ? d.face_pressed : d.face);
        XFillRectangle(dp, d.window, d.gc, b.x, b.y, PLAT_MB_BUTTON_WIDTH, PLAT_MB_BUTTON_HEIGHT);
        XSetForeground(dp, d.gc, d.border);
        XDrawRectangle(dp, d.window, d.gc, b.x, b.y, PLAT_MB_BUTTON_WIDTH - 1, PLAT_MB_BUTTON_HEIGHT - 1);
        if (d.focused == static_cast<int>(i)) {
            // A second frame marks the button that Enter activates.
            XDrawRectangle(dp, d.window, d.gc, b.x + 1, b.y + 1, PLAT_MB_BUTTON_WIDTH - 3, PLAT_MB_BUTTON_HEIGHT - 3);
        }
        XSetForeground(dp, d.gc, d.text);
        std::string label = b.label;
        int tx = b.x + (PLAT_MB_BUTTON_WIDTH - text_width(d, label)) / 2;
        int descent = d.font ? d.font->descent : 3;
        // Centres the label's baseline vertically. For example, height 26, ascent 11 and descent 2
        // give a baseline (26+11-2)/2 = 17 pixels below the button's top.
        int ty = b.y + (PLAT_MB_BUTTON_HEIGHT + ascent - descent) / 2;
        XDrawString(dp, d.window, d.gc, tx, ty, label.c_str(), static_cast<int>(label.size()));
    }
    XFlush(dp);
}

// Must run after the font and lines are set, since it measures them. Any kind other than
// PLAT_MB_YES_NO gets a single OK button. Two buttons take 2*80+12 = 172 pixels; with short text
// the 240 minimum wins, so the width is 272 and the row starts at (272-172)/2 = 50.
void layout(Dialog& d, PlatMsgBoxButtons kind) {
    if (kind == PLAT_MB_YES_NO) {
        d.buttons = {{"Yes", PLAT_MB_RESULT_YES, 0, 0}, {"No", PLAT_MB_RESULT_NO, 0, 0}};
    } else {
        d.buttons = {{"OK", PLAT_MB_RESULT_OK, 0, 0}};
    }
    d.line_height = d.font ? d.font->ascent + d.font->descent : 13;
    int text_w = 0;
    for (const std::string& s : d.lines) text_w = std::max(text_w, text_width(d, s));
    int n = static_cast<int>(d.buttons.size());
    int buttons_w = n * PLAT_MB_BUTTON_WIDTH + (n - 1) * PLAT_MB_BUTTON_GAP;
    d.width = std::max({text_w, buttons_w, PLAT_MB_MIN_TEXT_WIDTH}) + 2 * PLAT_MB_MARGIN;
    // Made of a margin, the text lines, a margin, the button row and a margin. Two 13-pixel lines
    // give 16+26+16+26+16 = 100.
    d.height = PLAT_MB_MARGIN + static_cast<int>(d.lines.size()) * d.line_height + PLAT_MB_MARGIN +
               PLAT_MB_BUTTON_HEIGHT + PLAT_MB_MARGIN;
    int x = (d.width - buttons_w) / 2;
    for (Button& b : d.buttons) {
        b.x = x;
        b.y = d.height - PLAT_MB_MARGIN - PLAT_MB_BUTTON_HEIGHT;
        x += PLAT_MB_BUTTON_WIDTH + PLAT_MB_BUTTON_GAP;
    }
}

// Sets the title in both the legacy WM_NAME and the UTF-8 _NET_WM_NAME. Equal minimum and maximum
// sizes fix the dialog's size, and the position hint asks for it to be centred. Each hint block is
// skipped when its allocation fails.
void set_window_properties(Dialog& d, const char* caption) {
    Display* dp = d.display;
    XStoreName(dp, d.window, caption);
    Atom utf8 = XInternAtom(dp, "UTF8_STRING", False);
    XChangeProperty(dp, d.window, XInternAtom(dp, "_NET_WM_NAME", False), utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(caption), static_cast<int>(std::strlen(caption)));

    Atom type = XInternAtom(dp, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    XChangeProperty(dp, d.window, XInternAtom(dp, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&type), 1);
    // The box belongs to no window, so it keeps itself above the others.
    Atom above = XInternAtom(dp, "_NET_WM_STATE_ABOVE", False);
    XChangeProperty(dp, d.window, XInternAtom(dp, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&above), 1);

    XSizeHints* size = XAllocSizeHints();
    if (size) {
        size->flags = USPosition | PPosition | PSize | PMinSize | PMaxSize;
        size->x = (DisplayWidth(dp, DefaultScreen(dp)) - d.width) / 2;
        size->y = (DisplayHeight(dp, DefaultScreen(dp)) - d.height) / 2;
        size->width = size->min_width = size->max_width = d.width;
        size->height = size->min_height = size->max_height = d.height;
        XSetWMNormalHints(dp, d.window, size);
        XFree(size);
    }
    XWMHints* hints = XAllocWMHints();
    if (hints) {
        hints->flags = InputHint | StateHint;
        hints->input = True;
        hints->initial_state = NormalState;
        XSetWMHints(dp, d.window, hints);
        XFree(hints);
    }
    XClassHint* class_hint = XAllocClassHint();
    if (class_hint) {
        // The constants are copied into local arrays because res_name and res_class are non-const
        // char pointers. The arrays only need to outlast the XSetClassHint call.
        char name[sizeof PLAT_WM_CLASS_NAME];
        char cls[sizeof PLAT_WM_CLASS_CLASS];
        std::memcpy(name, PLAT_WM_CLASS_NAME, sizeof name);
        std::memcpy(cls, PLAT_WM_CLASS_CLASS, sizeof cls);
        class_hint->res_name = name;
        class_hint->res_class = cls;
        XSetClassHint(dp, d.window, class_hint);
        XFree(class_hint);
    }
}

// Runs the dialog's event loop until a button is chosen.
PlatMsgBoxResult run_dialog(Dialog& d, PlatMsgBoxButtons kind, Atom delete_atom) {
    // What Escape and the close button return: No for a Yes/No box, OK otherwise.
    PlatMsgBoxResult cancel = kind == PLAT_MB_YES_NO ? PLAT_MB_RESULT_NO : PLAT_MB_RESULT_OK;
    int count = static_cast<int>(d.buttons.size());
    for (;;) {
        XEvent ev;
        XNextEvent(d.display, &ev);
        switch (ev.type) {
            // Focus is set only after the window is mapped, because X refuses to focus a window
            // that is not yet viewable.
            case MapNotify: XSetInputFocus(d.display, d.window, RevertToParent, CurrentTime); break;
            case Expose:
                // A count of zero marks the last event of an expose series, so the window is
                // repainted once per series rather than once per rectangle.
                if (ev.xexpose.count == 0) draw(d);
                break;
            case ClientMessage:
                // The window manager's close button arrives as this client message, because
                // plat_message_box registered WM_DELETE_WINDOW.
                if (static_cast<Atom>(ev.xclient.data.l[0]) == delete_atom) return cancel;
                break;
            case KeyPress: {
                // Index 0 gives the unshifted keysym, so Y and Shift+Y both read as XK_y. For the
                // same reason, Shift+Tab is caught through ShiftMask as well as ISO_Left_Tab.
                KeySym key = XLookupKeysym(&ev.xkey, 0);
                if (key == XK_Return || key == XK_KP_Enter || key == XK_space) {
                    return d.buttons[d.focused].result;
                }
                if (key == XK_Escape) return cancel;
                if (kind == PLAT_MB_YES_NO && key == XK_y) return PLAT_MB_RESULT_YES;
                if (kind == PLAT_MB_YES_NO && key == XK_n) return PLAT_MB_RESULT_NO;
                if (key == XK_Tab || key == XK_Right || key == XK_ISO_Left_Tab || key == XK_Left) {
                    int step = (key == XK_Left || key == XK_ISO_Left_Tab || (ev.xkey.state & ShiftMask)) ? -1 : 1;
                    // Adding count before the modulo keeps the index non-negative. With two
                    // buttons and focus 0, a step of -1 gives (0-1+2)%2 = 1.
                    d.focused = (d.focused + step + count) % count;
                    draw(d);
                }
                break;
            }
            case ButtonPress:
                if (ev.xbutton.button == Button1) {
                    // Records the button under the pointer (or -1) and moves the focus to it, so
                    // the press face and focus frame show before release.
                    d.pressed = button_at(d, ev.xbutton.x, ev.xbutton.y);
                    if (d.pressed >= 0) d.focused = d.pressed;
                    draw(d);
                }
                break;
            case ButtonRelease:
                if (ev.xbutton.button == Button1 && d.pressed >= 0) {
                    int released = button_at(d, ev.xbutton.x, ev.xbutton.y);
                    int was = d.pressed;
                    d.pressed = -1;
                    draw(d);
                    // A button is chosen only when it is released over the same button it was
                    // pressed on. Releasing elsewhere just restores its face and keeps waiting.
                    if (released == was) return d.buttons[was].result;
                }
                break;
            default: break;
        }
    }
}

}  // namespace

void plat_set_msgbox_hook(PlatMsgBoxFunc hook) { msgbox_hook.store(hook); }

// Null text or caption becomes an empty string. Standard error gets the message before the hook or
// the display is tried, so it appears even when the result is PLAT_MB_FAILED.
PlatMsgBoxResult plat_message_box(const char* text, const char* caption, PlatMsgBoxButtons buttons) {
    if (text == nullptr) text = "";
    if (caption == nullptr) caption = "";
    plat_msgbox_to_stderr(text, caption);
    if (PlatMsgBoxFunc hook = msgbox_hook.load()) return hook(text, caption, buttons);

    Display* dp = XOpenDisplay(nullptr);
    if (dp == nullptr) return PLAT_MB_FAILED;
    int screen = DefaultScreen(dp);

    // The order matters: the font and lines must exist before layout measures them, and layout
    // must run before the window is created at its size.
    Dialog d{};
    d.display = dp;
    d.font = load_font(dp, &d.own_font);
    d.lines = split_lines(text);
    d.focused = 0;
    d.pressed = -1;
    layout(d, buttons);
    d.background = alloc_colour(dp, 0xE4E4E4, WhitePixel(dp, screen));
    d.face = alloc_colour(dp, 0xF4F4F4, WhitePixel(dp, screen));
    d.face_pressed = alloc_colour(dp, 0xC0C0C0, WhitePixel(dp, screen));
    d.border = alloc_colour(dp, 0x505050, BlackPixel(dp, screen));
    d.text = BlackPixel(dp, screen);

    // Centred, and clamped to zero when the dialog is larger than the screen. StructureNotifyMask
    // is what delivers the MapNotify used for focus.
    int x = (DisplayWidth(dp, screen) - d.width) / 2;
    int y = (DisplayHeight(dp, screen) - d.height) / 2;
    XSetWindowAttributes attrs{};
    attrs.background_pixel = d.background;
    attrs.border_pixel = d.border;
    attrs.event_mask = ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask;
    d.window =
        XCreateWindow(dp, RootWindow(dp, screen), std::max(x, 0), std::max(y, 0), d.width, d.height, 1, CopyFromParent,
                      InputOutput, CopyFromParent, CWBackPixel | CWBorderPixel | CWEventMask, &attrs);
    set_window_properties(d, caption);
    Atom delete_atom = XInternAtom(dp, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(dp, d.window, &delete_atom, 1);

    // The GC takes the font so XDrawString uses it; with no font, the GC keeps its default.
    d.gc = XCreateGC(dp, d.window, 0, nullptr);
    if (d.font) XSetFont(dp, d.gc, d.font->fid);
    XMapRaised(dp, d.window);

    PlatMsgBoxResult result = run_dialog(d, buttons, delete_atom);

    // Releases in reverse order: GC, window, then the font according to ownership. Closing the
    // connection last keeps it valid for each of these calls.
    XFreeGC(dp, d.gc);
    XDestroyWindow(dp, d.window);
    if (d.font) {
        if (d.own_font) {
            XFreeFont(dp, d.font);
        } else {
            XFreeFontInfo(nullptr, d.font, 1);
        }
    }
    XCloseDisplay(dp);
    return result;
}
