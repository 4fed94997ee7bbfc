// What the wizard's GUI tests share: the one application of the process,
// event pumping, clicks as FOX delivers them, and a responder that answers
// modal boxes from inside their loops.
#ifndef TESTS_WIZARD_GUI_TEST_SUPPORT_H
#define TESTS_WIZARD_GUI_TEST_SUPPORT_H

#include "wizard/FXKorvaneApp.h"

#include <fx.h>

#include <deque>
#include <functional>
#include <vector>

// The application of a test process. It counts quit requests instead of
// ending event loops, so that a test can see the wizard asking to quit.
class wizard_test_app : public FXKorvaneApp {
public:
  wizard_test_app();
  void exit(FX::FXint code) override;
  int quit_requests = 0;
};

// Created before the first test by a GoogleTest environment, so that listing
// the tests needs no display.
wizard_test_app* test_app();

// Handles events until done() holds; false after timeout_ms without it.
bool run_until(const std::function<bool()>& done, int timeout_ms = 5000);

// Handles what is pending now, GUI updates included.
void settle();

// Creates and shows a top-level window and waits until it is mapped.
void show_and_wait(FX::FXTopWindow* window, FX::FXuint placement = FX::PLACEMENT_DEFAULT);

// A button press as FOX sends it when the button is clicked.
void click(FX::FXButton* button);

// A real mouse click on a radio button: press and release events.
void click(FX::FXRadioButton* radio);

// The buttons inside window, in the order of the widget tree.
std::vector<FX::FXButton*> buttons_of(FX::FXWindow* window);

// A key press and release delivered to window.
void press_key(FX::FXWindow* window, FX::FXuint key);

// Catalogue entry as a label shows it: without the hot key mark.
FX::FXString shown_text(FX::FXint entry);

// Answers modal boxes: each step runs on the modal window of the innermost
// modal loop, one step per box. A step may handle events; the box it works on
// gets no further step meanwhile, while a box it opens does. A box that gets no step within a few
// seconds is stopped with code 0, so that a stuck modal loop fails a test instead of hanging it.
class modal_responder : public FX::FXObject {
  FXDECLARE(modal_responder)
public:
  using step = std::function<void(FX::FXTopWindow* modal)>;

  modal_responder();
  ~modal_responder() override;

  void add(step next);
  bool all_done() const { return steps.empty(); }
  bool timed_out() const { return stopped_stuck_box; }

  long onTimeout(FX::FXObject*, FX::FXSelector, void*);
  enum { ID_TICK = 1 };

private:
  std::deque<step> steps;
  FX::FXWindow* answering = nullptr; // the box a step is working on
  int idle_ticks = 0;
  bool stopped_stuck_box = false;
};

#endif
