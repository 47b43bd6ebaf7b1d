// A plain question on the terminal, outside the full-screen presenter:
// for a switch that prints lines and must ask once before it acts.
#pragma once

#include <string>

enum class tty_answer { yes, no, noterminal };

// Writes `question` on the process's controlling terminal and reads one
// line there: yes when it begins with y or Y, no for anything else (an
// empty line, end of input). Standard input and output are left alone, so
// a pipe on either does not answer for the user. noterminal when the
// process has no controlling terminal (cron, a detached script).
tty_answer tty_ask(const std::string& question);
