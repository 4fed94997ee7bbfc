// A window module that only tells that it ran: 42 from its flows.
extern "C" __attribute__((visibility("default"))) int volmobld_run_window_flows(int, char**) {
  return 42;
}
