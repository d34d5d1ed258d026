#pragma once
// What the window toolkit gives the core besides the loop and the port.
#include <string>

namespace kx5 {

class Form;

enum class MsgIcon { Error, Information, Warning, Question };
enum class MsgButtons { Ok, YesNo };
enum class MsgAnswer { Ok, Yes, No };

// A reading of the PC's local clock.
struct LocalDateTime {
  int year = 2000, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;
  int millisecond = 0;
};

class Host {
 public:
  virtual ~Host() = default;
  virtual void beep() = 0;
  // A modal message box titled with the application's title; returns the answer.
  virtual MsgAnswer messageBox(MsgIcon icon, const std::string& text, MsgButtons buttons) = 0;
  virtual LocalDateTime localTime() = 0;
  // Shows the window modally; returns when it has been closed.
  virtual void showModal(Form& form) = 0;
};

}  // namespace kx5
