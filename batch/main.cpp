// simplex-batch FILE: runs the Start command on FILE headless (placeholder).
#include <cstdio>

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fputs("Aufruf: simplex-batch PROBLEMDATEI\n", stderr);
    return 2;
  }
  (void)argv;
  return 0;
}
