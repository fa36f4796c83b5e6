// The unit tests' main for the 32-bit Windows program. Run by Wine on
// qemu-i386, that program dies in the OutputDebugStringA with which
// GoogleTest's printer follows each failure or skip that it prints, so a
// failure would show as a crash and a skip end the run. The printer stays
// for all else; those results are printed here, with printf alone, as the
// printer words them.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

class stampa : public testing::TestEventListener {
public:
    explicit stampa(testing::TestEventListener* base) : base(base) {}

    void OnTestPartResult(const testing::TestPartResult& r) override {
        if (r.type() == testing::TestPartResult::kSuccess)
            return;
        std::printf("%s:%d: %s\n%s\n", r.file_name() != nullptr ? r.file_name() : "unknown file",
                    r.line_number(), r.skipped() ? "Skipped" : "Failure", r.message());
        std::fflush(stdout);
    }

    // Everything else, as GoogleTest's printer has it.
    void OnTestProgramStart(const testing::UnitTest& u) override { base->OnTestProgramStart(u); }
    void OnTestIterationStart(const testing::UnitTest& u, int i) override {
        base->OnTestIterationStart(u, i);
    }
    void OnEnvironmentsSetUpStart(const testing::UnitTest& u) override { base->OnEnvironmentsSetUpStart(u); }
    void OnEnvironmentsSetUpEnd(const testing::UnitTest& u) override { base->OnEnvironmentsSetUpEnd(u); }
    void OnTestSuiteStart(const testing::TestSuite& s) override { base->OnTestSuiteStart(s); }
    void OnTestCaseStart(const testing::TestCase& s) override { base->OnTestCaseStart(s); }
    void OnTestStart(const testing::TestInfo& t) override { base->OnTestStart(t); }
    void OnTestDisabled(const testing::TestInfo& t) override { base->OnTestDisabled(t); }
    void OnTestEnd(const testing::TestInfo& t) override { base->OnTestEnd(t); }
    void OnTestSuiteEnd(const testing::TestSuite& s) override { base->OnTestSuiteEnd(s); }
    void OnTestCaseEnd(const testing::TestCase& s) override { base->OnTestCaseEnd(s); }
    void OnEnvironmentsTearDownStart(const testing::UnitTest& u) override {
        base->OnEnvironmentsTearDownStart(u);
    }
    void OnEnvironmentsTearDownEnd(const testing::UnitTest& u) override {
        base->OnEnvironmentsTearDownEnd(u);
    }
    void OnTestIterationEnd(const testing::UnitTest& u, int i) override { base->OnTestIterationEnd(u, i); }
    void OnTestProgramEnd(const testing::UnitTest& u) override { base->OnTestProgramEnd(u); }

private:
    std::unique_ptr<testing::TestEventListener> base;
};

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::TestEventListeners& ascoltatori = testing::UnitTest::GetInstance()->listeners();
    ascoltatori.Append(new stampa(ascoltatori.Release(ascoltatori.default_result_printer())));
    return RUN_ALL_TESTS();
}
