/*
 * Checks interpretCommandLine against a table of argument lists. Each row is compared on the
 * request returned, the exit status, the start of standard output and a part of standard error. A
 * second test checks that the help text names every option.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace {

using app::CommandLineRequest;

TEST(CommandLine, Answers_EachFormOfEachOption) {
    // One row per case: the options after the program path and what the outcome must hold; every
    // rejected line in the table exits with status 2.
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
    };
    for (const auto& c : cases) {
        // The program path comes first, as in argv, so only what follows it is read as options.
        const QStringList arguments = QStringList{QStringLiteral("/usr/bin/zelcap")} + c.options;
        const app::CommandLineOutcome outcome = app::interpretCommandLine(arguments);
        // Names a failing row by its options joined with spaces.
        SCOPED_TRACE(qPrintable(c.options.join(' ')));
        EXPECT_EQ(outcome.request, c.request);
        EXPECT_EQ(outcome.exitStatus, c.exitStatus);
        // An empty expectation demands empty output, not merely any output.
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
            // Every error, whatever caused it, also points the user to the help option.
            EXPECT_TRUE(outcome.standardError.contains("zelcap --help"));
        }
    }
}

TEST(CommandLine, Help_ListsEveryOption) {
    const QString help =
        app::interpretCommandLine({QStringLiteral("zelcap"), QStringLiteral("--help")})
            .standardOutput;
    // Short and long forms share one help line, so each pair is looked for exactly as it is
    // printed.
    for (const char* option : {"-h, --help", "-v, --version", "--capture"}) {
        EXPECT_TRUE(help.contains(QLatin1String(option))) << option;
    }
}

} // namespace
