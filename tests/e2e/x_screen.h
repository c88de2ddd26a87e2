// The X server as the end-to-end tests see it: new top-level windows and
// their titles, their pictures, the pointer's cursor, the close box, and
// xdotool for keys; and the wait for a started program's exit. Shared by the programs' tests
// (program_e2e) and the Windows programs' under Wine (wine_e2e).
#pragma once

// gtest and the project's headers before Xlib: its macros (None, Bool,
// Status) would break theirs.
#include "support/golden_image.h"
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
// clang-format on

#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace e2e {

using Clock = std::chrono::steady_clock;

// Watches the X server for new top-level windows and their title changes
// (under Wine, a top-level Win32 window's X window is its client area).
class Screen {
 public:
  Screen() {
    // Windows come and go while we look at them (a program closing, the
    // error box); a request on one that has just gone must not end the test.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    display_ = XOpenDisplay(nullptr);
    if (!display_) return;
    root_ = DefaultRootWindow(display_);
    netWmName_ = XInternAtom(display_, "_NET_WM_NAME", False);
    utf8_ = XInternAtom(display_, "UTF8_STRING", False);
    XSelectInput(display_, root_, SubstructureNotifyMask);
    XSync(display_, False);
  }
  ~Screen() {
    if (display_) XCloseDisplay(display_);
  }
  bool ok() const { return display_ != nullptr; }
  Display* display() const { return display_; }

  std::string Title(Window w) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(display_, w, netWmName_, 0, 1024, False, utf8_, &type, &format, &count,
                           &after, &data) == Success &&
        data) {
      title.assign(reinterpret_cast<char*>(data), count);
      XFree(data);
    }
    char* name = nullptr;
    if (title.empty() && XFetchName(display_, w, &name) && name) {
      title = name;
      XFree(name);
    }
    return title;
  }

  // Waits for a window whose title satisfies match, recording every title
  // each new window shows on the way. Returns 0 on time-out.
  template <class Match>
  Window WaitForTitle(Match match, double seconds) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
      Pump();
      for (const auto& [w, title] : current_)
        if (match(title)) return w;
      if (Clock::now() >= end) return 0;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  const std::vector<std::string>& TitlesOf(Window w) { return history_[w]; }

  // Waits until the window has set its title `count` more times from now
  // on, whether or not the text changed (the programs set their frame-rate
  // title once a second). False on time-out.
  bool WaitForTitleUpdates(Window w, int count, double seconds) {
    // Everything the server sent before now is read first, so only updates
    // it handled after this call count.
    XSync(display_, False);
    Pump();
    const int target = updates_[w] + count;
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
      Pump();
      if (updates_[w] >= target) return true;
      if (Clock::now() >= end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  unsigned long Pixel(Window w, int x, int y) {
    XImage* image = XGetImage(display_, w, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return ~0ul;
    const unsigned long p = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return p;
  }

  // The whole window as it is shown; empty when it cannot be read.
  RgbaImage Capture(Window w) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(display_, w, &a)) return {};
    XImage* image = XGetImage(display_, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (!image) return {};
    RgbaImage out(a.width, a.height);
    const unsigned long masks[3] = {image->red_mask, image->green_mask, image->blue_mask};
    for (int y = 0; y < a.height; ++y)
      for (int x = 0; x < a.width; ++x) {
        const unsigned long p = XGetPixel(image, x, y);
        for (int k = 0; k < 3; ++k) {
          unsigned long m = masks[k], v = p & m;
          while (m && !(m & 1)) m >>= 1, v >>= 1;
          out.At(x, y)[k] = static_cast<uint8_t>(m ? v * 255 / m : 0);
        }
      }
    XDestroyImage(image);
    return out;
  }

  // The window once it shows what the program draws after everything sent
  // to it before this call (keys included); the last picture after
  // `seconds`, which only a program that hangs reaches. The program sets its
  // frame-rate title once a second, and the server handles each client's
  // requests in order and hands every client its events before it answers
  // this call's round trip: so once the title has been set twice more, the
  // program has read what came before and drawn and swapped a frame of a
  // second or more after it, and that frame is what the window holds (the
  // venues do not animate).
  RgbaImage SettledCapture(Window w, double seconds = 120) {
    WaitForTitleUpdates(w, 2, seconds);
    return Capture(w);
  }

  // Waits until the cursor over the window is shown (true) or hidden;
  // returns what CursorVisible last read.
  int WaitForCursor(bool visible, double seconds) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    int now = CursorVisible();
    while (now != (visible ? 1 : 0) && now != -1 && Clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      now = CursorVisible();
    }
    return now;
  }

  // Whether the cursor the X server shows (the one under the pointer) has
  // any pixel that is not fully transparent; -1 when it cannot be read.
  int CursorVisible() {
    int event = 0, error = 0;
    if (!XFixesQueryExtension(display_, &event, &error)) return -1;
    XFixesCursorImage* image = XFixesGetCursorImage(display_);
    if (!image) return -1;
    int visible = 0;
    for (int i = 0; i < image->width * image->height && !visible; ++i)
      visible = (image->pixels[i] >> 24) != 0;
    XFree(image);
    return visible;
  }

  // What a window manager sends when the close box is clicked.
  void RequestClose(Window w) {
    XEvent e;
    std::memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, w, False, NoEventMask, &e);
    XFlush(display_);
  }

 private:
  // Reads every event waiting: new top-level windows, their titles and
  // title updates.
  void Pump() {
    while (XPending(display_)) {
      XEvent e;
      XNextEvent(display_, &e);
      if (e.type == CreateNotify && e.xcreatewindow.parent == root_) {
        // Listen first, then read, so no later change is missed.
        XSelectInput(display_, e.xcreatewindow.window, PropertyChangeMask);
        XSync(display_, False);
        Note(e.xcreatewindow.window);
      } else if (e.type == PropertyNotify &&
                 (e.xproperty.atom == netWmName_ || e.xproperty.atom == XA_WM_NAME)) {
        // SDL and Wine write both names for each title; _NET_WM_NAME counts.
        if (e.xproperty.atom == netWmName_) ++updates_[e.xproperty.window];
        Note(e.xproperty.window);
      }
    }
  }

  void Note(Window w) {
    const std::string title = Title(w);
    if (title.empty()) return;
    auto& h = history_[w];
    if (h.empty() || h.back() != title) h.push_back(title);
    current_[w] = title;
  }

  Display* display_ = nullptr;
  Window root_ = 0;
  Atom netWmName_ = 0, utf8_ = 0;
  std::map<Window, std::vector<std::string>> history_;
  std::map<Window, std::string> current_;
  std::map<Window, int> updates_;
};

inline bool IsFrameTitle(const std::string& t) {
  const std::string prefix = "Frame Per Second: ";
  if (t.compare(0, prefix.size(), prefix) != 0 || t.size() == prefix.size()) return false;
  for (std::size_t i = prefix.size(); i < t.size(); ++i)
    if (t[i] < '0' || t[i] > '9') return false;
  return t[prefix.size()] != '0';
}

inline int Xdotool(const std::string& args) {
  return std::system(("xdotool " + args).c_str());
}

// Waits for the child pid to end: its exit code (128 + the signal when a
// signal ended it), or -1 when it has not ended within the time. A child
// that ended is reaped and pid set to -1.
inline int WaitForExit(pid_t& pid, double seconds) {
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (Clock::now() < end) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      pid = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return -1;
}

}  // namespace e2e
