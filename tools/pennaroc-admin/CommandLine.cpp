// SPDX-License-Identifier: MIT
#include "CommandLine.h"

namespace {
// These two sets cover the options of all commands together, and a name in neither is refused
// while parsing. Whether an option suits the command at hand is decided later by Expect, so a new
// option must be added here and in that command's call.
const std::set<std::string> ValueOptions = {
    "home", "user", "since", "version", "store", "audit-folder", "under", "older-than", "path"};
const std::set<std::string> FlagOptions = {"json", "force", "help"};
} // namespace

CommandLine::CommandLine(const std::vector<std::string> &arguments) {
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string &word = arguments[i];
        // A lone "-" is shorter than two characters and so stays a word, which lets commands use
        // it for standard input. After "--" everything is a word, even a path that begins with a
        // dash.
        if (optionsEnded || word.size() < 2 || word[0] != '-') {
            words_.push_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        if (word == "-h") {
            flags_.insert("help");
            continue;
        }
        if (word.rfind("--", 0) != 0)
            throw UsageError("unknown option " + word);
        std::string name = word.substr(2);
        std::optional<std::string> value;
        // Only the first equals sign splits, so "--user=a=b" sets user to "a=b".
        if (std::size_t equals = name.find('='); equals != std::string::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        if (FlagOptions.contains(name)) {
            if (value)
                throw UsageError("option --" + name + " takes no value");
            flags_.insert(name);
        } else if (ValueOptions.contains(name)) {
            if (!value) {
                if (i + 1 >= arguments.size())
                    throw UsageError("option --" + name + " needs a value");
                // The next argument is taken whatever it looks like: "--user --json" sets the user
                // to "--json" and no flag.
                value = arguments[++i];
            }
            if (options_.contains(name))
                throw UsageError("option --" + name + " given twice");
            options_[name] = *value;
        } else {
            throw UsageError("unknown option " + word);
        }
    }
}

std::string CommandLine::Home() const {
    auto found = options_.find("home");
    return found != options_.end() ? found->second : std::string();
}

void CommandLine::Expect(std::size_t commandWords, std::size_t arguments,
                         const std::set<std::string> &allowed) const {
    Expect(commandWords, arguments, arguments, allowed);
}

void CommandLine::Expect(std::size_t commandWords, std::size_t fewest, std::size_t most,
                         const std::set<std::string> &allowed) const {
    std::string command;
    // Builds the command's name for the messages, such as "project make", from as many words as
    // were given.
    for (std::size_t i = 0; i < commandWords && i < words_.size(); ++i)
        command += (i ? " " : "") + words_[i];
    // The first comparison also guards the subtraction in the second. With one word given and two
    // command words expected it is already true, so the unsigned difference is never computed
    // below zero.
    if (words_.size() < commandWords + fewest || words_.size() - commandWords > most)
        throw UsageError(command + ": wrong number of arguments");
    // --home is accepted with every command and so need not be in the allowed set.
    for (const auto &[name, value] : options_)
        if (name != "home" && !allowed.contains(name))
            throw UsageError(command + ": option --" + name + " does not apply");
    for (const std::string &name : flags_)
        if (!allowed.contains(name))
            throw UsageError(command + ": option --" + name + " does not apply");
}

// An option given with an empty value is returned as an empty string, distinct from one not given;
// callers that need text must check for both.
std::optional<std::string> CommandLine::Option(const std::string &name) const {
    auto found = options_.find(name);
    return found != options_.end() ? std::optional<std::string>(found->second) : std::nullopt;
}
