#pragma once
// The option pages that are built, handed to the options dialog; the others
// stay placeholders.
void InstallProgramOptionPages();
