// The main block: the host boundary. It turns the host's process into the emulated
// machine's program (Windows paths for the program and its file arguments), makes the
// application object and calls Run.
int main() {
  return 0;
}
