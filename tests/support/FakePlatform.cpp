/*
 * Implements the test doubles: a prompter that answers message boxes from a queued script, a shell
 * that records what it was asked to start, open or restart, and a printing system whose jobs
 * render to PDF files. The prompter compares each box only with the head of its script, so a test
 * must queue expectations in the order the boxes appear. A job from startJob keeps a reference to
 * the FakePrinting that made it and reports back into its lists only when submitted.
 */
#include "FakePlatform.h"

#include <QPrinter>
#include <QTimer>

#include "platform/ChildProcess.h"

void FakePrompter::expect(const QString& text, MessageAnswer answer) { script_.append({text, answer, false}); }

void FakePrompter::expectStartingWith(const QString& text, MessageAnswer answer) {
    script_.append({text, answer, true});
}

// Only the first expected box is compared, by exact text or, when queued through
// expectStartingWith, by prefix. A match is consumed; a mismatch leaves the script as it was, so
// one unexpected box does not shift later expectations. Example: script ["Save?"], box "Delete?"
// gives a surprise answered Yes for YesNo buttons and Ok otherwise, and "Save?" stays pending.
MessageAnswer FakePrompter::ask(QWidget* owner, const Message& message) {
    shown_.append({message, owner});
    if (!script_.isEmpty() && (script_.first().prefix ? message.text.startsWith(script_.first().text)
                                                      : script_.first().text == message.text))
        return script_.takeFirst().answer;
    surprises_.append(message.text);
    return message.buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
}

// Every request is kept, and each call takes the next queued path in order; with none queued the
// answer is an empty string.
QString FakePrompter::openFileName(QWidget*, const FileDialogRequest& request) {
    fileRequests_.append(request);
    return openAnswers_.isEmpty() ? QString() : openAnswers_.takeFirst();
}

QString FakePrompter::saveFileName(QWidget*, const FileDialogRequest& request) {
    fileRequests_.append(request);
    return saveAnswers_.isEmpty() ? QString() : saveAnswers_.takeFirst();
}

QStringList FakePrompter::shownTexts() const {
    QStringList texts;
    for (const Shown& s : shown_) texts << s.message.text;
    return texts;
}

QStringList FakePrompter::pending() const {
    QStringList texts;
    for (const Expected& e : script_) texts << e.text;
    return texts;
}

// Clears every queue and record at once.
void FakePrompter::reset() {
    script_.clear();
    shown_.clear();
    surprises_.clear();
    openAnswers_.clear();
    saveAnswers_.clear();
    fileRequests_.clear();
}

bool FakeShell::startProgram(const QString& program, const QStringList&) {
    started.append(program);
    return true;
}

bool FakeShell::openUrl(const QUrl& url) {
    opened.append(url);
    return true;
}

bool FakeShell::restartProgram() {
    ++restarts;
    return true;
}

void FakeShell::runHelper(const QStringList& arguments, QObject* context, HelperDone done) {
    helperRuns.append(arguments);
    if (helperProgram.isEmpty()) {
        // Even without a program the completion is delivered later on the event loop through a
        // zero-delay timer, not inside this call, and Qt drops it if context is destroyed first.
        QTimer::singleShot(0, context, [done] { done(HelperEnd::NotStarted, -1); });
        return;
    }
    // The fixed arguments come first: helperArguments ["x.py"] and arguments ["--go"] run
    // helperProgram with ["x.py", "--go"].
    runChildProcess(helperProgram, helperArguments + arguments, context, std::move(done));
}

std::optional<QStringList> FakePrinting::printerNames() const {
    if (listingFails) return std::nullopt;
    return printers;
}

bool FakePrinting::setDefaultPrinter(const QString& name) {
    // An unlisted name leaves defaultName unchanged.
    if (!printers.contains(name)) return false;
    defaultName = name;
    return true;
}

namespace {

class FakeJob : public PrintJob {
public:
    FakeJob(FakePrinting& printing, QString printer, QString title, const QString& file)
        : printing_(printing), printer_(std::move(printer)), title_(std::move(title)), file_(file),
          device_(QPrinter::HighResolution) {
        device_.setOutputFormat(QPrinter::PdfFormat);
        device_.setOutputFileName(file);
        device_.setPageSize(QPageSize(printing.paperMillimetres, QPageSize::Millimeter));
        // Zero margins put the drawing origin at the paper's edge.
        device_.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        device_.setDocName(title_);
    }
    QPagedPaintDevice& device() override { return device_; }
    // The three lists grow together, so one index in jobs, jobPrinters and jobTitles describes the
    // same job.
    bool submit() override {
        if (printing_.refuseJobs) return false;
        printing_.jobs << file_;
        printing_.jobPrinters << printer_;
        printing_.jobTitles << title_;
        return true;
    }

private:
    FakePrinting& printing_;
    QString printer_;
    QString title_;
    QString file_;
    QPrinter device_;
};

}  // namespace

std::unique_ptr<PrintJob> FakePrinting::startJob(const QString& printer, const QString& title) {
    if (!printers.contains(printer) || outputDirectory.isEmpty()) return nullptr;
    // The counter is static: every FakePrinting in the process shares it and it is never reset, so
    // a later test's first file need not be job-1.pdf.
    static int started = 0;
    const QString file = outputDirectory + QStringLiteral("/job-%1.pdf").arg(++started);
    return std::make_unique<FakeJob>(*this, printer, title, file);
}

void FakePrinting::choosePrinter(QWidget*, std::function<void(const QString&)> chosen) {
    ++dialogsShown;
    // Answered at once, with dialogAnswer even when it is empty.
    chosen(dialogAnswer);
}
