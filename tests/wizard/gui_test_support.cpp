#include "gui_test_support.h"

#include "wizard/FXQCatalogue.h"
#include "x11_probe.h"

#include <fxkeys.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace FX;

namespace {

// The one application of the process, whichever test made it.
FXApp* application() {
  return FXApp::instance();
}

const int TICK_MS = 10;
const int STUCK_TICKS = 400; // four seconds without a step for the box on screen

// FOX's runWhileEvents stops at the first expose event and after each chore
// (layouts are chores), so it is run until X has nothing more for us and a
// few rounds more have passed quietly.
void pump() {
  const int MAX_ROUNDS = 10000;
  const int QUIET_ROUNDS = 20;
  int quiet = 0;
  for (int round = 0; round < MAX_ROUNDS && quiet < QUIET_ROUNDS; ++round) {
    application()->flush(true);
    application()->runWhileEvents();
    quiet = pending_events(application()) ? 0 : quiet + 1;
  }
}

} // namespace

bool run_until(const std::function<bool()>& done, int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void settle() {
  pump();
  application()->forceRefresh();
  pump();
}

void show_and_wait(FXTopWindow* window, FXuint placement) {
  window->create();
  window->show(placement);
  // FOX has handled SEL_MAP once X reports the window viewable and the
  // pending events are through.
  EXPECT_TRUE(run_until([&] { return is_viewable(window); }));
  settle();
}

void click(FXButton* button) {
  button->getTarget()->handle(button, FXSEL(SEL_COMMAND, button->getSelector()),
                              reinterpret_cast<void*>(1));
}

void click(FXRadioButton* radio) {
  FXEvent event{};
  event.type = SEL_LEFTBUTTONPRESS;
  event.code = LEFTBUTTON;
  event.win_x = 2;
  event.win_y = 2;
  radio->handle(radio, FXSEL(SEL_LEFTBUTTONPRESS, 0), &event);
  event.type = SEL_LEFTBUTTONRELEASE;
  radio->handle(radio, FXSEL(SEL_LEFTBUTTONRELEASE, 0), &event);
}

void press_key(FXWindow* window, FXuint key) {
  FXEvent event{};
  event.type = SEL_KEYPRESS;
  event.code = key;
  window->handle(window, FXSEL(SEL_KEYPRESS, 0), &event);
  event.type = SEL_KEYRELEASE;
  window->handle(window, FXSEL(SEL_KEYRELEASE, 0), &event);
}

namespace {
void collect_buttons(FXWindow* window, std::vector<FXButton*>& found) {
  for (FXWindow* child = window->getFirst(); child; child = child->getNext()) {
    if (child->isMemberOf(FXMETACLASS(FXButton)))
      found.push_back(static_cast<FXButton*>(child));
    collect_buttons(child, found);
  }
}
} // namespace

std::vector<FXButton*> buttons_of(FXWindow* window) {
  std::vector<FXButton*> found;
  collect_buttons(window, found);
  return found;
}

FXString shown_text(FXint entry) {
  return stripHotKey(fxqCatalogueText(entry));
}

FXDEFMAP(modal_responder)
modal_responder_map[] = {
    FXMAPFUNC(SEL_TIMEOUT, modal_responder::ID_TICK, modal_responder::onTimeout),
};

FXIMPLEMENT(modal_responder, FXObject, modal_responder_map, ARRAYNUMBER(modal_responder_map))

modal_responder::modal_responder() {
  application()->addTimeout(this, ID_TICK, TICK_MS);
}

modal_responder::~modal_responder() {
  application()->removeTimeout(this, ID_TICK);
}

void modal_responder::add(step next) {
  steps.push_back(std::move(next));
}

long modal_responder::onTimeout(FXObject*, FXSelector, void*) {
  // Re-armed first: a step may open a nested modal loop that needs us again.
  application()->addTimeout(this, ID_TICK, TICK_MS);
  FXWindow* modal = application()->getModalWindow();
  if (!modal || !modal->shown() || modal == answering)
    return 1;
  if (!steps.empty()) {
    step next = std::move(steps.front());
    steps.pop_front();
    idle_ticks = 0;
    FXWindow* outer = answering;
    answering = modal;
    next(static_cast<FXTopWindow*>(modal));
    answering = outer;
    return 1;
  }
  if (++idle_ticks > STUCK_TICKS) {
    stopped_stuck_box = true;
    idle_ticks = 0;
    application()->stopModal(modal, 0);
  }
  return 1;
}
