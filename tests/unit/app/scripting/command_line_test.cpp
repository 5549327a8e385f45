/*
 * Checks the command-line interpreter by giving it argument lists and comparing what it returns:
 * which request the program should act on, the exit status, and the text meant for standard output
 * and standard error. One table-driven test covers each option in its long, short and "=value"
 * forms, the options that need an action beside them, the actions that clash, and bad delay and
 * path values. Further tests check the values carried for the full-screen and edit actions and
 * that the help lists every option. The last test checks the separate scan of raw argv bytes for
 * the first argument that is not UTF-8.
 */
#include "app/scripting/CommandLine.h"

#include <QDir>
#include <gtest/gtest.h>
#include <vector>

namespace {

using app::scripting::CommandLineRequest;

TEST(CommandLine, Answers_EachFormOfEachOption) {
    // Each row holds the options after the program path, the request and exit status expected, and
    // two strings: one the output must start with and one the error must contain. Status 2 goes
    // with every rejected line and status 0 with every accepted one.
    const struct {
        QStringList options;
        CommandLineRequest request;
        int exitStatus;
        QString outputStart; // empty: no output expected
        QString errorPart;   // empty: no error expected
    } cases[] = {
        {{}, CommandLineRequest::StartProgram, 0, {}, {}},
        {{"--version"}, CommandLineRequest::Exit, 0, "zelcap 1.0.0\n", {}},
        {{"-v"}, CommandLineRequest::Exit, 0, "zelcap 1.0.0\n", {}},
        {{"--help"}, CommandLineRequest::Exit, 0, "Usage: zelcap [options]\n", {}},
        {{"-h"}, CommandLineRequest::Exit, 0, "Usage: zelcap [options]\n", {}},
        {{"--capture"}, CommandLineRequest::Capture, 0, {}, {}},
        {{"--capture", "--bogus"}, CommandLineRequest::Exit, 2, {}, "'bogus'"},
        {{"--capture=now"}, CommandLineRequest::Exit, 2, {}, "Unexpected value after '--capture'"},
        {{"--bogus"}, CommandLineRequest::Exit, 2, {}, "zelcap: Unknown option 'bogus'."},
        {{"-x"}, CommandLineRequest::Exit, 2, {}, "Unknown option 'x'."},
        {{"--version=3"}, CommandLineRequest::Exit, 2, {}, "Unexpected value after '--version'"},
        {{"picture.png"}, CommandLineRequest::Exit, 2, {}, "unexpected argument 'picture.png'"},
        // An unknown option wins over a known one, so a typo is never ignored.
        {{"--version", "--bogus"}, CommandLineRequest::Exit, 2, {}, "'bogus'"},
        {{"--full"}, CommandLineRequest::FullScreen, 0, {}, {}},
        {{"--full", "--path", "a.png", "--clipboard", "--all-screens", "--delay", "1.5"},
         CommandLineRequest::FullScreen,
         0,
         {},
         {}},
        {{"--capture", "--delay=2"}, CommandLineRequest::Capture, 0, {}, {}},
        {{"--edit", "a.png"}, CommandLineRequest::Edit, 0, {}, {}},
        {{"--edit", "a.png", "--ocr"}, CommandLineRequest::ReadText, 0, {}, {}},
        {{"--full", "--ocr"}, CommandLineRequest::FullScreen, 0, {}, {}},
        {{"--capture", "--ocr"}, CommandLineRequest::Exit, 2, {}, "--ocr goes with --full or"},
        // Options that mean nothing without their action, or clash.
        {{"--path", "a.png"}, CommandLineRequest::Exit, 2, {}, "--path goes with --full only"},
        {{"--clipboard"}, CommandLineRequest::Exit, 2, {}, "--clipboard goes with --full only"},
        {{"--capture", "--all-screens"}, CommandLineRequest::Exit, 2, {}, "--all-screens goes"},
        {{"--delay", "1"}, CommandLineRequest::Exit, 2, {}, "--delay goes with --full or"},
        {{"--edit", "a.png", "--delay", "1"}, CommandLineRequest::Exit, 2, {}, "--delay goes"},
        {{"--full", "--capture"}, CommandLineRequest::Exit, 2, {}, "exclude each other"},
        {{"--edit", "a.png", "--full"}, CommandLineRequest::Exit, 2, {}, "exclude each other"},
        {{"--full", "--delay", "soon"}, CommandLineRequest::Exit, 2, {}, "not 'soon'"},
        {{"--full", "--delay", "-1"}, CommandLineRequest::Exit, 2, {}, "not '-1'"},
        {{"--full", "--delay", "86401"}, CommandLineRequest::Exit, 2, {}, "not '86401'"},
        {{"--full", "--delay", "nan"}, CommandLineRequest::Exit, 2, {}, "not 'nan'"},
        {{"--full", "--path"}, CommandLineRequest::Exit, 2, {}, "Missing value after '--path'"},
        {{"--full", "--path="}, CommandLineRequest::Exit, 2, {}, "--path needs a file name"},
        {{"--edit="}, CommandLineRequest::Exit, 2, {}, "--edit needs a file name"},
    };
    // A single test runs all the rows, so each row is named in the trace below to tell failures
    // apart.
    for (const auto& c : cases) {
        // A program path comes first, as in a real start, so the options under test begin at index
        // 1. The empty row shows that this path alone gives StartProgram.
        const QStringList arguments = QStringList{QStringLiteral("/usr/bin/zelcap")} + c.options;
        const app::scripting::CommandLineOutcome outcome =
            app::scripting::interpretCommandLine(arguments);
        SCOPED_TRACE(qPrintable(c.options.join(' ')));
        EXPECT_EQ(outcome.request, c.request);
        EXPECT_EQ(outcome.exitStatus, c.exitStatus);
        // An empty expectation calls for exactly empty output, not output that starts with
        // nothing, because every string starts with the empty one.
        if (c.outputStart.isEmpty()) {
            EXPECT_EQ(outcome.standardOutput, QString());
        } else {
            EXPECT_TRUE(outcome.standardOutput.startsWith(c.outputStart))
                << qPrintable(outcome.standardOutput);
        }
        if (c.errorPart.isEmpty()) {
            EXPECT_EQ(outcome.standardError, QString());
        } else {
            EXPECT_TRUE(outcome.standardError.contains(c.errorPart))
                << qPrintable(outcome.standardError);
            // Every error, whatever its cause, must also point the user to the help option.
            EXPECT_TRUE(outcome.standardError.contains("zelcap --help"));
        }
    }
}

// Values must survive as well as the request. A path given with '=' keeps its folders and the case
// of its extension. A delay in seconds turns into milliseconds, so 0.25 gives 250. Options left
// out keep their defaults: an empty path, false flags and a delay of 0.
TEST(CommandLine, ScriptOptions_CarryTheirValues) {
    const auto full =
        app::scripting::interpretCommandLine({"zelcap", "--full", "--path=shots/a.JPG",
                                              "--clipboard", "--all-screens", "--delay", "0.25"});
    EXPECT_EQ(full.full.path, QStringLiteral("shots/a.JPG"));
    EXPECT_TRUE(full.full.clipboard);
    EXPECT_TRUE(full.full.allScreens);
    EXPECT_EQ(full.delayMs, 250);

    const auto plain = app::scripting::interpretCommandLine({"zelcap", "--full"});
    EXPECT_EQ(plain.full.path, QString());
    EXPECT_FALSE(plain.full.clipboard);
    EXPECT_FALSE(plain.full.allScreens);
    EXPECT_EQ(plain.delayMs, 0);

    // The running instance may work in another folder: the path goes absolute.
    const auto edit = app::scripting::interpretCommandLine({"zelcap", "--edit", "pictures/in.png"});
    // Compared with QDir::current() at test time, so the expected value follows whatever folder
    // the test runs in. An absolute path comes back unchanged.
    EXPECT_EQ(edit.editPath, QDir::current().absoluteFilePath(QStringLiteral("pictures/in.png")));
    EXPECT_EQ(app::scripting::interpretCommandLine({"zelcap", "--edit", "/tmp/x.png"}).editPath,
              QStringLiteral("/tmp/x.png"));
}

// Each option must appear in the help exactly in the form shown, with its short alias or its
// <FILE> or <SECONDS> placeholder. An option added without help text fails here.
TEST(CommandLine, Help_ListsEveryOption) {
    const QString help =
        app::scripting::interpretCommandLine({QStringLiteral("zelcap"), QStringLiteral("--help")})
            .standardOutput;
    for (const char* option :
         {"-h, --help", "-v, --version", "--capture", "--full", "--path <FILE>", "--clipboard",
          "--all-screens", "--delay <SECONDS>", "--edit <FILE>", "--ocr"}) {
        EXPECT_TRUE(help.contains(QLatin1String(option))) << option;
    }
}

// A name that is no UTF-8 would become another name as text: the start
// refuses it instead of writing or opening that other file.
TEST(CommandLine, ArgumentThatIsNoUtf8_IsFound) {
    // undecodable is the argv index of the first argument that does not decode, or 0 when all of
    // them do. A value joined to its option with '=' counts as one argument, and valid multibyte
    // UTF-8 passes.
    const struct {
        std::vector<const char*> argv;
        int undecodable;
    } cases[] = {
        {{"zelcap", "--full", "--path", "/tmp/shot-\xE9t\xE9.png"}, 3},
        {{"zelcap", "--full", "--path=/tmp/\xFF.png"}, 2},
        {{"zelcap", "--edit", "/tmp/\xC3.png", "--delay", "1"}, 2},
        {{"zelcap", "--full", "--path", "/tmp/été 截图.png"}, 0},
        {{"zelcap"}, 0},
    };
    for (const auto& c : cases) {
        // The function takes main's char** shape, so the const literals are cast to fit.
        std::vector<char*> argv;
        for (const char* argument : c.argv) {
            argv.push_back(const_cast<char*>(argument));
        }
        // The last argument names the row in a failure message.
        EXPECT_EQ(
            app::scripting::firstUndecodableArgument(static_cast<int>(argv.size()), argv.data()),
            c.undecodable)
            << c.argv.back();
    }
}

} // namespace
