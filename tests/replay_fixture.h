// What the tests of particules-replay share: a scratch folder of the
// test's own, the tool run as a program with what it printed kept, and
// the state table read back.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

class Replay : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path File(const std::string& name) const { return directory_ / name; }

    // Runs the tool (or `program`, its first words before the arguments);
    // its exit status, or -1 when it did not end within five minutes, with
    // what it printed in out_ / err_.
    int Run(std::vector<std::string> arguments, const std::vector<std::string>& program = {PARTICULES_REPLAY_EXE});

    // The tool as a user of no privilege runs it, for the tests of what
    // the system refuses: as nobody when the tests are root's (root writes
    // anywhere), from a copy in the scratch folder, which is opened to
    // every user; else the tool itself. Pass it to Run() as `program`.
    std::vector<std::string> AsNobody();

    // The names in the scratch folder, temporary files included, sorted.
    std::vector<std::string> Listing() const;

    // The rows of a state table, by "pool,slot".
    static std::map<std::string, std::vector<std::string>> Rows(const std::string& table);

    std::filesystem::path directory_;
    std::string out_;
    std::string err_;
};
