// An image file as a block device, for the tests that build onto or read
// from a device: attached with losetup, detached when the object goes or
// when the test says so.
#ifndef TESTS_TEST_LOOP_DEVICE_H
#define TESTS_TEST_LOOP_DEVICE_H

#include <string>

class test_loop_device {
public:
  test_loop_device() = default;
  ~test_loop_device() { detach(); }
  test_loop_device(const test_loop_device&) = delete;
  test_loop_device& operator=(const test_loop_device&) = delete;

  // Attaches image, the device read-only with read_only; false when this
  // computer makes no loop device, and then why_not() says why.
  bool attach(const std::string& image, bool read_only = false);
  // Detaches the device, if one is attached; the image is then whole on disk.
  void detach();
  // Tells the device that its image grew or shrank.
  bool take_new_size();

  // A drive whose medium is taken out and put in: the node stays the
  // device's while nothing is attached to it. False when the kernel
  // refuses (the device held open, say), and then why_not() says why.
  bool take_out();
  bool put_in(const std::string& image);
  // Takes the image out and puts image in at the same node.
  bool swap(const std::string& image);

  // The device node ("/dev/loopN"); empty until attached and after detach().
  const std::string& node() const { return node_; }
  const std::string& why_not() const { return why_not_; }

private:
  bool losetup(const std::string& arguments);

  std::string node_;
  bool attached_ = false;
  std::string why_not_;
};

// In a test or SetUp: attaches image to loop or skips the test, saying why.
#define ATTACH_OR_SKIP(loop, image)                                                                \
  do {                                                                                             \
    if (!(loop).attach(image))                                                                     \
      GTEST_SKIP() << (loop).why_not();                                                            \
  } while (false)

#endif
