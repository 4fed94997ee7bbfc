// A loop device that udev shows as a USB stick, for the program's
// --build --usb: a udevd of the test's own, in a mount namespace of its own
// where the test's rules folder lies over /etc/udev/rules.d, gives it the
// properties of a disk on the USB bus. Needs root; ended by its ids.
#ifndef TESTS_BUILDER_USB_STICK_DEVICE_H
#define TESTS_BUILDER_USB_STICK_DEVICE_H

#include "test_loop_device.h"

#include <sys/types.h>

#include <string>

class usb_stick_device {
public:
  // A stick over the image file; rules go to folder.
  usb_stick_device(const std::string& image, const std::string& folder);
  // Detached while udevd still runs, without the rule, so that udev keeps
  // nothing of a stick for the device; then udevd ends.
  ~usb_stick_device();
  usb_stick_device(const usb_stick_device&) = delete;
  usb_stick_device& operator=(const usb_stick_device&) = delete;

  // The device node; empty when there is none, and then why.
  const std::string& node() const { return loop_.node(); }
  const std::string& why_not() const { return why_not_; }

private:
  bool start_udevd(const std::string& folder);

  test_loop_device loop_;
  std::string why_not_;
  std::string rules_;
  pid_t udevd_ = -1;
};

#endif
