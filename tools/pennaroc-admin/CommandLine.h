// SPDX-License-Identifier: MIT
#pragma once
// The admin tool's command line: global options, the command words, and the options of the
// command, each checked against what the command accepts.
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

// Bad arguments: the tool prints the text and its usage, and exits with 2.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class CommandLine {
  public:
    // Options with a value: --home, --user, --since, --version, --store, --audit-folder,
    // --under, --older-than, --path (also --name=value).
    // Flags: --json, --force, --help (or -h). "--" ends the options. arguments: those after
    // the program's name.
    explicit CommandLine(const std::vector<std::string> &arguments);

    bool Help() const { return flags_.contains("help"); }
    std::string Home() const;
    const std::vector<std::string> &Words() const { return words_; }

    // UsageError unless the words are exactly `count` after the command's own words, and
    // every option given is among `allowed`.
    void Expect(std::size_t commandWords, std::size_t arguments,
                const std::set<std::string> &allowed) const;
    // The same for fewest to most arguments.
    void Expect(std::size_t commandWords, std::size_t fewest, std::size_t most,
                const std::set<std::string> &allowed) const;

    std::optional<std::string> Option(const std::string &name) const;
    bool Flag(const std::string &name) const { return flags_.contains(name); }

  private:
    std::vector<std::string> words_;
    std::map<std::string, std::string> options_;
    std::set<std::string> flags_;
};
