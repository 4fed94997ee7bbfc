#include "language/own_text.h"

#include "language/messages_language.h"

#include <libintl.h>
#include <locale.h>
#include <unistd.h>

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr char domain[] = "volmobld";

// <prefix>/share/locale for <prefix>/bin/volmobld, found from the program's
// real path; in the build tree the programs sit one or two folders below the
// build folder, whose share/locale holds the compiled catalogues.
std::string catalogue_folder() {
  char program[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
  if (length <= 0)
    return "";
  std::string folder(program, static_cast<size_t>(length));
  folder.erase(folder.rfind('/'));
  for (int up = 0; up < 2 && folder.rfind('/') != std::string::npos; ++up) {
    folder.erase(folder.rfind('/'));
    std::string candidate = folder + "/share/locale";
    if (access((candidate + "/de/LC_MESSAGES/volmobld.mo").c_str(), R_OK) == 0)
      return candidate;
  }
  return "";
}

// glibc's gettext answers with the msgid while LC_MESSAGES is the C locale,
// and takes the language from LANGUAGE otherwise. The lookups therefore run
// in C.UTF-8, which every glibc system has (a de_DE locale may be missing),
// with LANGUAGE naming German, whatever the user's locale and LANGUAGE say:
// the choice of language is made once, in messages_in_english().
class german_catalogue {
public:
  german_catalogue() {
    if (messages_in_english())
      return;
    const std::string folder = catalogue_folder();
    if (folder.empty())
      return;
    lookup_locale = newlocale(LC_MESSAGES_MASK, "C.UTF-8", locale_t(0));
    if (lookup_locale == locale_t(0))
      return;
    bindtextdomain(domain, folder.c_str());
    bind_textdomain_codeset(domain, "UTF-8");
    setenv("LANGUAGE", "de", 1);
  }
  german_catalogue(const german_catalogue&) = delete;
  german_catalogue& operator=(const german_catalogue&) = delete;

  const char* text(const char* english) const {
    if (lookup_locale == locale_t(0))
      return english;
    locale_t previous = uselocale(lookup_locale);
    const char* translated = dgettext(domain, english);
    uselocale(previous);
    return translated;
  }

private:
  locale_t lookup_locale = locale_t(0);
};

} // namespace

const char* own_text(const char* english) {
  static const german_catalogue catalogue;
  return catalogue.text(english);
}

std::string own_format(const char* english, ...) {
  const char* pattern = own_text(english);
  va_list arguments;
  va_start(arguments, english);
  va_list measuring;
  va_copy(measuring, arguments);
  int length = std::vsnprintf(nullptr, 0, pattern, measuring);
  va_end(measuring);
  std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  if (length > 0)
    std::vsnprintf(text.data(), text.size() + 1, pattern, arguments);
  va_end(arguments);
  return text;
}
