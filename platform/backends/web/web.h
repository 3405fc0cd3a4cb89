// The web backend: the main form is a <canvas> on a page, and the page's
// script (in web/) is the window system.
//
// The module is a WASI reactor. The script calls _initialize, then
// module_start, which runs the program's main. Run() hands the event
// loop to the page by calling the script's run(), which never returns: the
// script ends module_start there by an exception, and the module lives
// on, its forms and timers in place, driven from then on by the calls
// below. Should main return, module_start returns its status.
//
// The module calls on the script, in the import module "page":
//   run()                              the program's loop: ends module_start
//   close()                            the program is over: stop its timers
//   arm_timer(id, interval)            call module_timer(id) every
//                                      interval ms, each due a whole interval
//                                      after the last was handled
//   disarm_timer(id)
//   set_caption(text, length)          UTF-8, not terminated
//   set_size(width, height)            the program asked for an outer size
//   set_icon(pixels, size)             size x size RGBA pixels
//   present(pixels, width, height, rects, count)
//                                      copy each rectangle (x, y, w, h, as
//                                      int32) of the width x height RGBA
//                                      pixels onto the canvas
//   show_error(text, length)           UTF-8, not terminated
//   hidden()                           1 while nobody sees the page (a
//                                      hidden tab), else 0
//
// A form's window has no frame: its outer size is the canvas's size, and the page's
// script says when that changes. Other forms than the main one draw into
// memory only.
#pragma once

#include <cstdint>

extern "C" {

// Runs main.
__attribute__((export_name("module_start"))) int module_start();

// A timer armed with arm_timer(id, ...) is due: one tick, however late.
__attribute__((export_name("module_timer"))) void module_timer(std::uint32_t id);

// The page is shown again: what changed while it was hidden is presented.
__attribute__((export_name("module_shown"))) void module_shown();

// The canvas's box is now width x height device pixels: the main form takes that
// size and its client area is erased to black.
__attribute__((export_name("module_resize"))) void module_resize(std::int32_t width, std::int32_t height);
}
