// The language the programs speak: German, whatever the locale. English
// only when asked for explicitly, by the switch --language=en (or
// "--language en") or by the variable VOLMOBLD_LANGUAGE=en; the switch wins.
// A translator's catalogue beside the program is another matter: it speaks
// for itself (payload/catalogue.cpp).
#ifndef LANGUAGE_MESSAGES_LANGUAGE_H
#define LANGUAGE_MESSAGES_LANGUAGE_H

#include <optional>
#include <string>
#include <vector>

enum class messages_language { german, english };

// The language a value names: "de" or "en", nothing for any other.
std::optional<messages_language> language_named(const char* value);

// Takes every "--language=LANG" and "--language LANG" before "--" out of
// argv (argv[argc] stays null) and answers their values in order; a switch
// that ends the command line without its value gives a null one.
std::vector<const char*> take_language_switches(int& argc, char** argv);

// What is wrong with the values of the switches, "" when nothing is: a
// program's usage error, in the program's language.
std::string language_switch_complaint(const std::vector<const char*>& values);

// The one choice of the programs' language, made at the first call: the
// catalogue is loaded during static construction, before main() has the
// arguments, so the switch is read from the command line the kernel keeps
// for the process (/proc/self/cmdline) by the same rule that main() later
// takes it out by.
bool messages_in_english();

#endif
