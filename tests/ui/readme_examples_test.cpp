// The examples of README.md, run as they stand there: the problem file of its "Problem file"
// section (as lp1.txt), the LP file of its "LP and MPS files" section (as beispiel.lp), and
// every shell session (lines "$ COMMAND" followed by what the command prints) that runs
// simplex-batch on them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace {

// The indented blocks of a Markdown text (lines starting with four blanks, the blanks taken
// off), each with the heading of its section.
struct TBlock {
  std::string section;
  std::vector<std::string> lines;
};

std::vector<TBlock> IndentedBlocks(const std::string& markdown) {
  std::vector<TBlock> blocks;
  std::istringstream lines(markdown);
  std::string section;
  bool inBlock = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("#", 0) == 0) section = line;
    if (line.rfind("    ", 0) == 0) {
      if (!inBlock) blocks.push_back({section, {}});
      blocks.back().lines.push_back(line.substr(4));
      inBlock = true;
    } else {
      inBlock = false;
    }
  }
  return blocks;
}

}  // namespace

TEST(ReadmeExamplesTest, SessionsPrintWhatTheReadmeShows) {
  const std::vector<TBlock> blocks =
      IndentedBlocks(ReadBytes(std::string(SIMPLEX_SOURCE_DIR) + "/README.md"));
  std::vector<std::string> problem;
  std::vector<std::string> lpFile;
  for (const TBlock& block : blocks) {
    if (block.section == "## Problem file" && problem.empty()) problem = block.lines;
    if (block.section == "## LP and MPS files" && lpFile.empty()) lpFile = block.lines;
  }
  ASSERT_FALSE(problem.empty()) << "README.md shows no problem file";
  ASSERT_FALSE(lpFile.empty()) << "README.md shows no LP file";

  int sessions = 0;
  for (const TBlock& block : blocks) {
    if (block.lines.front().rfind("$ ", 0) != 0) continue;
    ++sessions;
    const TTempDir dir;
    WriteBytes(dir.File("lp1.txt"), JoinLines(problem));
    WriteBytes(dir.File("beispiel.lp"), JoinLines(lpFile));
    int lastExitCode = 0;
    std::size_t k = 0;
    while (k < block.lines.size()) {
      const std::string command = block.lines[k].substr(2);
      std::string shown;
      for (++k; k < block.lines.size() && block.lines[k].rfind("$ ", 0) != 0; ++k) {
        shown += block.lines[k] + "\n";
      }
      SCOPED_TRACE(command);
      std::string printed;
      if (command == "echo $?") {
        printed = std::to_string(lastExitCode) + "\n";
      } else {
        const std::string program = "build/simplex-batch ";
        ASSERT_EQ(command.rfind(program, 0), 0u) << "not a command of this test";
        // Standard output first, then standard error, as a terminal shows them for files that
        // print their lines before their error.
        const std::string shell = "cd '" + dir.Path() + "' && '" SIMPLEX_BATCH "' " +
                                  command.substr(program.size()) + " >.out 2>.err";
        const int status = std::system(shell.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        lastExitCode = WEXITSTATUS(status);
        printed = ReadBytes(dir.File(".out")) + ReadBytes(dir.File(".err"));
      }
      EXPECT_EQ(printed, shown);
    }
  }
  EXPECT_GT(sessions, 0) << "README.md shows no session";
}
