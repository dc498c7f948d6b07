#include "io/problem_file.h"

// Placeholder until the reader lands.
void ReadProblemFile(const std::string& fileName, TCount&, TCount&, TMatrix&, TRowVector&,
                     TColVector&) {
  TTextFileReader file(fileName);
  file.Close();
}
long ReadInteger(TTextFileReader&) { return 0; }
long double ReadReal(TTextFileReader&) { return 0; }
void SkipLine(TTextFileReader&) {}
