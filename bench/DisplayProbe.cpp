// The display benchmark's probe: presses a key or clicks through XTEST, as a
// user's input reaches the program, and times what follows from outside the
// program, on the X server itself. Prints milliseconds.
//
//   display_probe paint PID WINDOW X Y W H KEYSYM
//       Watches the rectangle X Y W H of WINDOW's client area on the screen,
//       presses KEYSYM, and gives the time until the rectangle first shows
//       what it shows once it has settled: no new picture for 1.5 s while
//       the process PID was all but idle (so a screen left as it is while
//       the program works is not taken for the end). The pictures seen
//       before the key (a blinking caret's two, say) do not count, so a
//       caret that blinks on its own is not taken for the paint.
//   display_probe file WINDOW X Y PATH BYTES
//       Clicks at X Y of WINDOW's client area and gives the time until PATH
//       holds BYTES bytes.
//   display_probe memcpy BYTES
//       The yardstick: one memcpy of BYTES bytes between two buffers that
//       were touched before, the median of three.
//   display_probe fresh BYTES
//       The floor that fresh memory sets: the first write of BYTES bytes into
//       memory this process has just allocated as the program allocates its
//       large buffers. On a virtual machine whose host takes
//       back the memory a guest frees, this first touch costs far more than
//       the memcpy, and every conversion pays it for its new buffers.
//   display_probe flush PATH BYTES
//       The floor a save sets: writes BYTES bytes, touched before, to a new
//       file PATH and flushes it to the disk, then removes it.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "platform/LargeBuffer.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

[[noreturn]] void Usage() {
  std::fprintf(stderr,
               "usage: display_probe paint PID WINDOW X Y W H KEYSYM\n"
               "       display_probe file WINDOW X Y PATH BYTES\n"
               "       display_probe memcpy BYTES\n"
               "       display_probe fresh BYTES\n"
               "       display_probe flush PATH BYTES\n");
  std::exit(2);
}

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "display_probe: %s\n", what);
  std::exit(1);
}

class Display {
 public:
  Display() : display_(XOpenDisplay(nullptr)) {
    if (display_ == nullptr) Fail("cannot open the display");
    int event, error, major, minor;
    if (!XTestQueryExtension(display_, &event, &error, &major, &minor)) Fail("no XTEST");
  }
  ~Display() { XCloseDisplay(display_); }
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  // A point of the window's client area in screen coordinates.
  void ToScreen(Window window, int x, int y, int& screen_x, int& screen_y) const {
    Window child;
    if (!XTranslateCoordinates(display_, window, Root(), x, y, &screen_x, &screen_y, &child))
      Fail("the window is on another screen");
  }

  // A digest of what the screen shows in the rectangle.
  std::uint64_t Picture(int x, int y, int width, int height) const {
    XImage* image = XGetImage(display_, Root(), x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) Fail("cannot read the screen");
    // FNV-1a over 8-byte words: cheap enough to leave the processor to the
    // program being timed.
    std::uint64_t digest = 14695981039346656037ull;
    const std::size_t size = static_cast<std::size_t>(image->bytes_per_line) * height;
    for (std::size_t i = 0; i + 8 <= size; i += 8) {
      std::uint64_t word;
      std::memcpy(&word, image->data + i, 8);
      digest = (digest ^ word) * 1099511628211ull;
    }
    XDestroyImage(image);
    return digest;
  }

  void Key(const char* keysym) const {
    const KeySym sym = XStringToKeysym(keysym);
    if (sym == NoSymbol) Fail("no such keysym");
    const KeyCode code = XKeysymToKeycode(display_, sym);
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    XFlush(display_);
  }

  void Click(int screen_x, int screen_y) const {
    XTestFakeMotionEvent(display_, -1, screen_x, screen_y, CurrentTime);
    XSync(display_, False);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XFlush(display_);
  }

 private:
  Window Root() const { return DefaultRootWindow(display_); }

  ::Display* display_;
};

Window ParseWindow(const char* text) { return static_cast<Window>(std::strtoul(text, nullptr, 0)); }

// The processor time the process has used, in clock ticks.
long long CpuTicks(const std::string& pid) {
  std::FILE* stat = std::fopen(("/proc/" + pid + "/stat").c_str(), "r");
  if (stat == nullptr) Fail("the program is gone");
  char line[1024] = {};
  const bool read = std::fgets(line, sizeof line, stat) != nullptr;
  std::fclose(stat);
  // The fields after the command's closing parenthesis: utime and stime are
  // the 12th and 13th of them.
  const char* rest = read ? std::strrchr(line, ')') : nullptr;
  if (rest == nullptr) Fail("cannot read the program's times");
  long long field[13] = {};
  char state;
  if (std::sscanf(rest + 1, " %c %lld %lld %lld %lld %lld %lld %lld %lld %lld %lld %lld %lld",
                  &state, &field[0], &field[1], &field[2], &field[3], &field[4], &field[5],
                  &field[6], &field[7], &field[8], &field[9], &field[10], &field[11]) != 13)
    Fail("cannot read the program's times");
  return field[10] + field[11];
}

// Between two reads of the screen: fine enough for the times measured, and
// it leaves the processors to the program and the X server.
void Pause() { usleep(2000); }

int Paint(char** argv) {
  const std::string pid = argv[0];
  ++argv;
  const Display display;
  int x, y;
  display.ToScreen(ParseWindow(argv[0]), std::atoi(argv[1]), std::atoi(argv[2]), x, y);
  const int width = std::atoi(argv[3]), height = std::atoi(argv[4]);
  const long ticks_per_second = sysconf(_SC_CLK_TCK);

  std::set<std::uint64_t> before;
  const Clock::time_point watching = Clock::now();
  while (MillisecondsSince(watching) < 1200) {
    before.insert(display.Picture(x, y, width, height));
    Pause();
  }

  struct Seen {
    double at;
    std::uint64_t picture;
    long long ticks;
  };
  std::vector<Seen> seen;
  const Clock::time_point pressed = Clock::now();
  display.Key(argv[5]);
  double last_new = 0;
  std::set<std::uint64_t> all;
  for (;;) {
    const std::uint64_t picture = display.Picture(x, y, width, height);
    const double at = MillisecondsSince(pressed);
    const long long ticks = CpuTicks(pid);
    seen.push_back({at, picture, ticks});
    if (all.insert(picture).second && before.count(picture) == 0) last_new = at;
    if (last_new > 0 && at - last_new > 1500) {
      // Idle: under a tenth of a processor over the last 1.5 s.
      const Seen* window_start = &seen.back();
      while (window_start > seen.data() && at - (window_start - 1)->at <= 1500) --window_start;
      if ((ticks - window_start->ticks) * 10 <= ticks_per_second * 15 / 10) break;
    }
    if (at > 120000) Fail("the picture never settled");
    Pause();
  }
  std::set<std::uint64_t> settled;
  for (const Seen& s : seen)
    if (s.at >= last_new) settled.insert(s.picture);
  for (const Seen& s : seen) {
    if (settled.count(s.picture) != 0 && before.count(s.picture) == 0) {
      std::printf("%.1f\n", s.at);
      return 0;
    }
  }
  Fail("the settled picture was there before the key");
}

int File(char** argv) {
  const Display display;
  int x, y;
  display.ToScreen(ParseWindow(argv[0]), std::atoi(argv[1]), std::atoi(argv[2]), x, y);
  const char* path = argv[3];
  const long long bytes = std::atoll(argv[4]);
  const Clock::time_point clicked = Clock::now();
  display.Click(x, y);
  for (;;) {
    struct stat st {};
    if (::stat(path, &st) == 0 && st.st_size == bytes) break;
    if (MillisecondsSince(clicked) > 120000) Fail("the file never got its size");
    usleep(200);
  }
  std::printf("%.1f\n", MillisecondsSince(clicked));
  return 0;
}

int Memcpy(char** argv) {
  const auto bytes = static_cast<std::size_t>(std::atoll(argv[0]));
  const std::unique_ptr<char[]> from(new char[bytes]), to(new char[bytes]);
  std::memset(from.get(), 1, bytes);
  std::memset(to.get(), 2, bytes);
  double times[3];
  for (double& time : times) {
    const Clock::time_point start = Clock::now();
    std::memcpy(to.get(), from.get(), bytes);
    asm volatile("" : : "r"(to.get()) : "memory");
    time = MillisecondsSince(start);
  }
  std::sort(std::begin(times), std::end(times));
  std::printf("%.2f\n", times[1]);
  return 0;
}

int Fresh(char** argv) {
  const auto bytes = static_cast<std::size_t>(std::atoll(argv[0]));
  platform::TByteBlock memory;
  try {
    memory = platform::AllocateBytes(bytes);
  } catch (const std::bad_alloc&) {
    Fail("out of memory");
  }
  const Clock::time_point start = Clock::now();
  std::memset(memory.get(), 1, bytes);
  asm volatile("" : : "r"(memory.get()) : "memory");
  std::printf("%.2f\n", MillisecondsSince(start));
  return 0;
}

int Flush(char** argv) {
  const char* path = argv[0];
  const auto bytes = static_cast<std::size_t>(std::atoll(argv[1]));
  const std::unique_ptr<char[]> data(new char[bytes]);
  std::memset(data.get(), 3, bytes);
  const Clock::time_point start = Clock::now();
  const int file = ::open(path, O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (file < 0) Fail("cannot create the file");
  for (std::size_t done = 0; done < bytes;) {
    const ssize_t n = ::write(file, data.get() + done, bytes - done);
    if (n <= 0) Fail("cannot write the file");
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(file) != 0) Fail("cannot flush the file");
  ::close(file);
  std::printf("%.2f\n", MillisecondsSince(start));
  ::unlink(path);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) Usage();
  const std::string command = argv[1];
  if (command == "paint" && argc == 9) return Paint(argv + 2);
  if (command == "file" && argc == 7) return File(argv + 2);
  if (command == "memcpy" && argc == 3) return Memcpy(argv + 2);
  if (command == "fresh" && argc == 3) return Fresh(argv + 2);
  if (command == "flush" && argc == 4) return Flush(argv + 2);
  Usage();
}
