// The replay tests' fixture (replay_fixture.h).
#include "replay_fixture.h"

#include "process.h"
#include "scratch.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Gives a test a scratch folder under its own name, emptied beforehand and removed afterwards, and
// runs the tool as a child process inside it. Run() sends both output streams to files there,
// reads them into out_ and err_ and deletes them, so Listing() does not report them. What
// AsNobody() returns goes to Run() as `program`, and Rows() splits a state table that a test has
// read back.
void Replay::SetUp()
{
    directory_ = scratch::Folder() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(directory_);
    fs::create_directories(directory_);
}

void Replay::TearDown()
{
    fs::remove_all(directory_);
}

int Replay::Run(std::vector<std::string> arguments, const std::vector<std::string>& program)
{
    arguments.insert(arguments.begin(), program.begin(), program.end());
    testprocess::Process tool(arguments, "", File("stderr").string(), File("stdout").string());
    const std::optional<int> status = tool.Wait(300s);
    out_ = scratch::Read(File("stdout"));
    err_ = scratch::Read(File("stderr"));
    fs::remove(File("stdout"));
    fs::remove(File("stderr"));
    return status.value_or(-1);
}

std::vector<std::string> Replay::AsNobody()
{
    fs::permissions(directory_, fs::perms::all);
    if (geteuid() != 0) {
        return {PARTICULES_REPLAY_EXE};
    }
    // The copy stays in the scratch folder, so Listing() reports "tool" from here on.
    fs::copy_file(PARTICULES_REPLAY_EXE, File("tool"), fs::copy_options::overwrite_existing);
    return {"setpriv", "--reuid", "65534", "--regid", "65534", "--clear-groups", File("tool").string()};
}

std::vector<std::string> Replay::Listing() const
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory_)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::map<std::string, std::vector<std::string>> Replay::Rows(const std::string& table)
{
    std::map<std::string, std::vector<std::string>> rows;
    std::istringstream lines(table);
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        std::vector<std::string> fields;
        std::istringstream cells(line);
        std::string cell;
        while (std::getline(cells, cell, ',')) {
            fields.push_back(cell);
        }
        // Pool and slot stay in the row as fields 0 and 1, so an index here is the column's index
        // in the line. A pair met twice keeps its later row.
        rows[fields[0] + "," + fields[1]] = fields;
    }
    return rows;
}
