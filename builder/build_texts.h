// The catalogue entries the build shows, by name.
#ifndef BUILDER_BUILD_TEXTS_H
#define BUILDER_BUILD_TEXTS_H

namespace build_text {

enum : int {
  repeat_build = 156,        // "Sie müssen die Erstellung der Bootdiskette wiederholen. ..."
  copying_file = 157,        // "Kopiere Datei: %s"
  build_failed = 161,        // "Fehler bei Erstellung der Bootdiskette"
  no_diskette = 224,         // "In Laufwerk %s kann keine Diskette gefunden werden."
  diskette_protected = 226,  // "Die Diskette in Laufwerk %s ist schreibgeschützt. "
  remove_protection = 227,   // "Die Diskette in Laufwerk %s ist schreibgeschützt.  Entfernen ..."
  create_failed = 303,       // "Fehler bei der Erstellung der Datei %s.\nPrüfen Sie, ..."
  file_not_found = 304,      // "Datei %s nicht gefunden."
  initialising = 561,        // "Initialisierung..."
  redo_diskette = 562,       // "Wollen Sie die Diskette noch einmal erstellen? ..."
  insert_diskette = 563,     // "Das Diskettenlaufwerk ist nicht bereit. ..."
  next_diskette = 568,       // "Entfernen Sie die Diskette ... #%d Diskette ..."
  not_enough_space = 570,    // "Auf dem Datenträger steht nicht genügend Speicherplatz ..."
  error_caption = 672,       // "Fehler"
  builder_title = 781,       // "Volumora Diskette Erstellen"
  reading_boot_sector = 865, // "Lese Bootsektor..."
  boot_sector_unread = 867,  // "Fehler beim Lesen des Bootsektor."
  file_unread = 868,         // "Fehler beim Lesen der Datei %s."
  boot_sector_unwritten = 1071, // "Fehler beim Schreiben des Bootsektor."
  file_unwritten = 1072,        // "Fehler beim Schreiben der Datei %s."
  writing_boot_sector = 1073,   // "Schreibe Bootsektor..."
};

} // namespace build_text

#endif
