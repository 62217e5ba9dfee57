/*
 * Runs the lintor-tokens program through the shell and compares its standard output character by
 * character, once with the text as an argument and once with JSON lines on standard input.
 * RunCommand collects the output for both tests.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

// Returns standard output alone and drops the exit status, so a tool that fails to start shows up
// as a mismatch of the expected text.
std::string RunCommand(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return out;
    }
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        out.append(buffer, n);
    }
    pclose(pipe);
    return out;
}

const std::string kTool = std::string(LINTOR_BIN_DIR) + "/lintor-tokens";

TEST(Tool, PrintsOneLinePerToken) {
    EXPECT_EQ(RunCommand("'" + kTool + "' 'Max-Planck'"), "0 3 wkWord 0x0005 \"Max\"\n"
                                                          "3 1 wkOperator 0x000a \"-\"\n"
                                                          "4 6 wkWord 0x0005 \"Planck\"\n");
}

TEST(Tool, JsonLinesKeepCodeUnitsAndEscapes) {
    // A fresh folder of its own for the input file.
    namespace fs = std::filesystem;
    const char* tmp = std::getenv("TMPDIR");
    const fs::path folder = fs::path(tmp ? tmp : fs::temp_directory_path().string()) /
                            ("lintor-tokens-" + std::to_string(std::random_device()()));
    // True means that the folder was created just now, so an existing one fails the test.
    ASSERT_TRUE(fs::create_directories(folder));
    const std::string input = (folder / "input.jsonl").string();
    {
        std::ofstream out(input);
        // A backslash escape, a character outside the BMP, a lone surrogate, a quote and an
        // empty text; then a line that is no JSON string.
        out << "\"a\\\\nb \\ud83d\\ude00 \\udc00\\\"x.\"\n\"\"\nnope\n";
    }
    const std::string out = RunCommand("'" + kTool + "' --jsonl < '" + input + "' 2>/dev/null");
    // Positions count UTF-16 units: the emoji at 5 has length 2, and the next blank starts at 7.
    // The pair is written as UTF-8, the lone surrogate as an escape. Each input line gives one
    // output line, "[]" for the empty text and "null" for the line that is no JSON string.
    EXPECT_EQ(out,
              "[{\"start\":0,\"length\":1,\"kind\":\"wkWord\",\"flags\":276,\"text\":\"a\"},"
              "{\"start\":1,\"length\":2,\"kind\":\"wkBlank\",\"flags\":8,\"text\":\"\\\\n\"},"
              "{\"start\":3,\"length\":1,\"kind\":\"wkWord\",\"flags\":276,\"text\":\"b\"},"
              "{\"start\":4,\"length\":1,\"kind\":\"wkBlank\",\"flags\":1,\"text\":\" \"},"
              "{\"start\":5,\"length\":2,\"kind\":\"wkWord\",\"flags\":2048,\"text\":"
              "\"\xF0\x9F\x98\x80\"},"
              "{\"start\":7,\"length\":1,\"kind\":\"wkBlank\",\"flags\":1,\"text\":\" \"},"
              "{\"start\":8,\"length\":1,\"kind\":\"wkWord\",\"flags\":2048,\"text\":\"\\udc00\"},"
              "{\"start\":9,\"length\":1,\"kind\":\"wkPunctuation\",\"flags\":0,\"text\":\"\\\"\"},"
              "{\"start\":10,\"length\":1,\"kind\":\"wkWord\",\"flags\":4,\"text\":\"x\"},"
              "{\"start\":11,\"length\":1,\"kind\":\"wkPunctuation\",\"flags\":0,\"text\":\".\","
              "\"breaks\":1}]\n"
              "[]\n"
              "null\n");
    fs::remove_all(folder);
}

} // namespace
