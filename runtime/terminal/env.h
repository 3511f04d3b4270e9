#pragma once
// Env: every operating-system service a program's dialogue relies on, behind one
// small interface so that tests can fake the keyboard, the screen and the clock.
// File and lock calls are not here: they live in runtime/files/ and are always real.

#include <optional>
#include <string>
#include <string_view>

namespace rt {

class Env {
 public:
  virtual ~Env() = default;

  // Console. Input is taken one byte at a time and never past the line feed, so
  // a program started by chaining receives the rest of it.
  // nullopt at end of input; an input error is run-time error 57, so that part
  // of a line is never taken for the whole reply.
  virtual std::optional<char> readByte() = 0;
  virtual void write(std::string_view text) = 0;
  virtual void flush() = 0;
  // Writes to standard error at once, after the screen's pending output. An
  // environment without one shows the text on its screen.
  virtual void writeError(std::string_view text) { write(text); }
  virtual bool outputIsTerminal() = 0;
  virtual bool inputIsTerminal() = 0;
  // Turns the terminal's echo of typed input off or on. While it is off, the
  // terminal is put back on every way out of the program (exit, signal, exec).
  virtual void setEcho(bool on) = 0;

  // Clock.
  virtual double monotonicSeconds() = 0;
  virtual double secondsSinceMidnight() = 0;
  virtual void sleepFor(double seconds) = 0;

  // Replaces the running program with the program `name` found beside the
  // running executable. Does not return; failure is a run-time error.
  [[noreturn]] virtual void exec(const std::string& name) = 0;
};

// The process's real environment.
Env& realEnv();

}  // namespace rt
