/*
 * Keeps the one handler of the program and turns its answer into a yes or no for trapped.
 */
#include "runtime/errors/error_trap.h"

namespace rt {

namespace {
TrapHandler& installedHandler() {
  static TrapHandler handler;
  return handler;
}
}  // namespace

void installErrorTrap(TrapHandler handler) {
  installedHandler() = std::move(handler);
}

void disableErrorTrap() {
  installedHandler() = nullptr;
}

bool errorTrapInstalled() {
  return static_cast<bool>(installedHandler());
}

bool resumeAfter(const RuntimeError& e) {
  TrapHandler& handler = installedHandler();
  // Without a handler, or once Stop has removed it, trapped throws the error on.
  if (!handler) return false;
  if (handler(e) == TrapAnswer::Resume) return true;
  disableErrorTrap();
  return false;
}

}  // namespace rt
