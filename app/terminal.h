#pragma once

#include <optional>

// What the program says on the terminal rather than on screen: its help and its version, and
// why it cannot start when there is no display to show its window on.

// Answers --help (-h) and --version (-v), without a display. Returns the exit status when the
// program has answered and is done, or nothing when it is to start.
std::optional<int> answerOnTerminal(int argc, char **argv);

// While it lives, the start of the user-interface platform is watched: a platform that finds no
// display ends the program with one line on stderr and status 1, instead of an abort with the
// platform's own advice. Its other messages are held back and passed on when it is dismissed.
class TDisplayCheck
{
public:
    TDisplayCheck();
    ~TDisplayCheck();
    TDisplayCheck(const TDisplayCheck &) = delete;
    TDisplayCheck &operator=(const TDisplayCheck &) = delete;
};
