// The GNU exit statuses of the program's command line.
#ifndef APP_EXIT_STATUS_H
#define APP_EXIT_STATUS_H

// 1 for trouble, 2 for a command line that makes no sense.
enum exit_status { success = 0, failure = 1, usage_error = 2 };

#endif
