// Not a Windows call: on Windows a program's own message loop delivers the
// messages sent to its windows. Here the toolkit's event loop watches this
// descriptor and calls DispatchPendingMessages() when it becomes readable.
#ifndef PLATFORM_WINDOWS_HOST_EVENTS_H
#define PLATFORM_WINDOWS_HOST_EVENTS_H

namespace platform {

// -1 while no window of this process can receive messages.
int PendingMessagesFd();

// Answers every message that other processes have sent to this process's windows.
void DispatchPendingMessages();

} // namespace platform

#endif
