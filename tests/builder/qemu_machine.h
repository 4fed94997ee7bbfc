// A PC in QEMU booting from a disk image, for tests: no display, serial
// port to a file, the debug-exit port at F4h, and QMP on its standard
// input and output. Every run holds one of the machine-wide emulator slots,
// is bounded in time and is ended by its own process id.
#ifndef TESTS_BUILDER_QEMU_MACHINE_H
#define TESTS_BUILDER_QEMU_MACHINE_H

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

class qemu_machine {
public:
  // How long anything may take that the guest does by itself.
  static constexpr int time_limit_seconds = 60;
  // The status QEMU exits with when the guest writes 10h to the exit port.
  static constexpr int guest_exit_status = 33;

  // Boots from the first diskette drive holding image.
  static std::vector<std::string> floppy(const std::string& image);
  // Boots from an IDE hard disk; drive holds the -drive options after
  // "if=none,id=disk," and device the -device ide-hd options after "drive=disk".
  static std::vector<std::string> hard_disk(const std::string& drive, const std::string& device);
  // Boots from the CD drive holding an ISO 9660 image.
  static std::vector<std::string> cd(const std::string& image);
  // Boots from a disk image on a USB mass-storage device behind controller
  // (a -device name such as "qemu-xhci"; empty: the board's own UHCI, -usb).
  static std::vector<std::string> usb_stick(const std::string& image,
                                            const std::string& controller);

  // Boots from the network through an e1000's iPXE ROM; netdev holds the
  // -netdev options before ",id=net" ("user,tftp=DIR").
  static std::vector<std::string> network(const std::string& netdev);

  // Starts QEMU with the disk arguments; files go to work_directory. A
  // launcher (such as "ip netns exec NS") runs QEMU when given.
  qemu_machine(const std::vector<std::string>& disk_arguments, const std::string& work_directory,
               const std::vector<std::string>& launcher = {});
  ~qemu_machine();
  qemu_machine(const qemu_machine&) = delete;
  qemu_machine& operator=(const qemu_machine&) = delete;

  // Waits for QEMU to end by itself: its exit status, or -1 when it was
  // still running after the time limit (it is ended then).
  int wait_for_exit();

  // What the guest wrote to the serial port so far.
  std::string serial_output() const;

  // The 80 x 25 text screen, lines without trailing blanks, joined by "\n".
  std::string screen_text();
  // Waits until the screen shows text; false after the time limit.
  bool wait_for_screen(const std::string& text);

  // Guest physical memory.
  std::string memory(uint32_t address, uint32_t size);

  // Presses and releases a key given by its QEMU key code ("ret").
  void press_key(const std::string& qcode);

  // QEMU's standard error so far, for failure messages.
  std::string diagnostics() const;

private:
  // Sends a QMP command; its answer line ({"return": ...} or {"error": ...}),
  // empty when none came in time.
  std::string command(const std::string& json);
  std::string read_answer();
  // Reaps QEMU when it has ended; whether it still runs.
  bool running();
  void stop();

  std::string directory_;
  pid_t pid_ = -1;
  int exit_status_ = -1; // -1 until QEMU ended by itself
  int to_qemu_ = -1;
  int from_qemu_ = -1;
  int slot_ = -1;
  std::string pending_;
  int dumps_ = 0;
};

#endif
