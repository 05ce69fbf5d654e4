#pragma once
// The search center's answers to the search input dialogs: its own term
// entry, and the connection, workers, search times and topic trees of
// whatever search center services are installed.
void InstallSearchInputs();
