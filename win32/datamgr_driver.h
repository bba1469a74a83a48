// Works the data manager's main dialog ("Tervane data's Manager") with messages,
// from a thread other than the one that runs it: waits for the window, checks that
// its controls were made from the template (texts, places in dialog units), that
// the leg list shows the columns and the legs of SIM_DIR/TERVANE.dat, clicks
// "Airports" and the "Europa" database button and checks that the database list
// filled, then clicks OK. With `readyFile` and `doneFile` it creates the first once
// the airports show and waits (at most a minute) for the second before OK, so a
// screenshot can be taken. Prints each check; true when all passed.
#pragma once

#include <string>

bool DriveDataManagerDialog(const std::string& simDir, const char* readyFile, const char* doneFile);
