/*
 * Turns the program's arguments into one Action and a message, in English or Chinese, using
 * QCommandLineParser. The constructor registers its own options and also every Qt option, so Qt's
 * options parse without error and are left to QApplication. When parsing fails, it rescans the raw
 * arguments with the helpers in the unnamed namespace to say which mistake was made, and uses the
 * parser's own error text only as a last resort. After a good parse, help wins over version,
 * version over stray arguments, and stray arguments over --copy-to-server. Every message is built
 * from chinese_, which is fixed at construction.
 */
#include "startup/CommandLine.h"

#include <QCommandLineParser>

namespace {

// QApplication and its X11 plugin take these themselves; they must not count as unknown here.
const char* const qtValueOptions[] = {
    "platform",    "platformpluginpath", "platformtheme", "plugin",  "qmljsdebugger", "qwindowgeometry",
    "qwindowicon", "qwindowtitle",       "session",       "display", "geometry",      "name",
    "style",       "stylesheet"};
// These are registered as plain flags, so a value given to one of them ("-reverse=1") is reported
// by flagWithValue.
const char* const qtFlagOptions[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

// The parser registration and takesValue both use this one name, so they cannot disagree.
const char* const copyToServer = "copy-to-server";

// "--style=x" and "-style" both name "style".
QString optionName(const QString& argument) {
    // Drops two dashes or one, then cuts at '='. "--style=x" becomes "style=x" and then "style".
    // For "-style" there is no '=', so indexOf gives -1 and left(-1) keeps the whole "style".
    QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
    return name.left(name.indexOf(QLatin1Char('=')));
}

// Returns true only for copy-to-server and Qt's value options. Help, version, Qt's flag options
// and any unknown name all give false.
bool takesValue(const QString& name) {
    if (name == QLatin1String(copyToServer)) return true;
    for (const char* qtName : qtValueOptions)
        if (name == QLatin1String(qtName)) return true;
    return false;
}

// A flag given a value ("--help=yes"), as it was typed; empty when there is none.
QString flagWithValue(const QStringList& arguments) {
    // Skips the program's name. The first dashed argument with '=' whose name takes no value wins,
    // and only the part before '=' is returned, so "--help=yes" gives "--help".
    for (const QString& argument : arguments.mid(1))
        if (argument.startsWith(QLatin1Char('-')) && argument.contains(QLatin1Char('=')) &&
            !takesValue(optionName(argument)))
            return argument.left(argument.indexOf(QLatin1Char('=')));
    return QString();
}

// The option as it was typed, for the message.
QString typed(const QStringList& arguments, const QString& name) {
    // Finds the first argument whose name matches, so "-x" is shown as the user typed it. When
    // nothing matches, it falls back to the "--name" form.
    for (const QString& argument : arguments.mid(1))
        if (argument.startsWith(QLatin1Char('-')) && optionName(argument) == name) return argument;
    return QStringLiteral("--") + name;
}

}  // namespace

// chinese_ is set in the initializer list, before any message text is built.
CommandLine::CommandLine(const QStringList& arguments, bool chinese) : chinese_(chinese) {
    QCommandLineParser parser;
    // "-platform xcb" is one option, as QApplication reads it, not six letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Each option is known by both its short and long name, so isSet(help) covers "-h" as well as
    // "--help".
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    const QCommandLineOption server(QLatin1String(copyToServer), QString(), QStringLiteral("url"));
    parser.addOptions({help, version, server});
    // Qt's options are registered only so that parse accepts them; their values are never read
    // here.
    for (const char* name : qtValueOptions)
        parser.addOption(QCommandLineOption(QLatin1String(name), QString(), QStringLiteral("value")));
    for (const char* name : qtFlagOptions) parser.addOption(QCommandLineOption(QLatin1String(name)));

    // Mistake is the starting value, so the error branches below only need to fill message_. The
    // successful branches overwrite it.
    action_ = Action::Mistake;
    if (!parser.parse(arguments)) {
        // Only the last argument is checked. An option that needs a value and stands last has
        // nothing after it to use as that value.
        const QString last = arguments.size() > 1 ? arguments.last() : QString();
        const bool valueMissing = last.startsWith(QLatin1Char('-')) && !last.contains(QLatin1Char('=')) &&
                                  takesValue(optionName(last));
        // Unknown options are reported before any other problem, and only the first one is named.
        if (!parser.unknownOptionNames().isEmpty()) {
            const QString option = typed(arguments, parser.unknownOptionNames().first());
            message_ = mistake(QStringLiteral("unknown option '%1'").arg(option),
                               QStringLiteral("未知选项“%1”").arg(option));
        } else if (valueMissing && optionName(last) == QLatin1String(copyToServer)) {
            // The command itself says how it is used, as it always has.
            action_ = Action::CopyToServer;
        } else if (valueMissing) {
            // For example, "korvane --style" gives "option '--style' needs a value".
            message_ = mistake(QStringLiteral("option '%1' needs a value").arg(last),
                               QStringLiteral("选项“%1”缺少值").arg(last));
        } else if (const QString flag = flagWithValue(arguments); !flag.isEmpty()) {
            // For example, "--version=2" gives "option '--version' takes no value".
            message_ = mistake(QStringLiteral("option '%1' takes no value").arg(flag),
                               QStringLiteral("选项“%1”不带值").arg(flag));
        } else {
            // Any other failure passes the parser's own English text through; in Chinese it is
            // wrapped in a Chinese sentence.
            message_ =
                mistake(parser.errorText(), QStringLiteral("命令行有误（%1）").arg(parser.errorText()));
        }
        // Here serverUrl_ stays empty. For a bare --copy-to-server, runCopyToServerCommand then
        // prints its usage line.
        return;
    }
    // Because of this order, "-h -v" shows only the help. "--copy-to-server URL extra" is a
    // mistake, since stray arguments are checked before the server option.
    if (parser.isSet(help)) {
        action_ = Action::ShowHelp;
        message_ = helpText();
    } else if (parser.isSet(version)) {
        action_ = Action::ShowVersion;
        message_ = versionText();
    } else if (!parser.positionalArguments().isEmpty()) {
        const QString extra = parser.positionalArguments().first();
        message_ = mistake(QStringLiteral("unexpected argument '%1'").arg(extra),
                           QStringLiteral("多余的参数“%1”").arg(extra));
    } else if (parser.isSet(server)) {
        action_ = Action::CopyToServer;
        // The URL is stored exactly as typed; runCopyToServerCommand trims it.
        serverUrl_ = parser.value(server);
    } else {
        action_ = Action::RunProgram;
    }
}

// Empty variables are skipped, and the first non-empty one decides. "zh_CN.UTF-8" gives true.
// LC_ALL=C together with LANG=zh_CN gives false, because LC_ALL is read first.
bool CommandLine::chineseFromEnvironment() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QByteArray value = qgetenv(name);
        if (!value.isEmpty()) return value.startsWith("zh");
    }
    return false;
}

// Starts with the program's name and ends with a pointer to --help and a newline, as message()
// promises.
QString CommandLine::mistake(const QString& english, const QString& chinese) const {
    return chinese_ ? QStringLiteral("korvane：") + chinese +
                          QStringLiteral("\n运行“korvane --help”查看可用的选项。\n")
                    : QStringLiteral("korvane: ") + english +
                          QStringLiteral("\nTry 'korvane --help' for the options.\n");
}

// KORVANE_VERSION must be a string literal macro, because it is joined to the literal next to it.
QString CommandLine::versionText() const {
    return (chinese_ ? QStringLiteral("Korvane 收银系统 ") : QStringLiteral("Korvane ")) +
           QStringLiteral(KORVANE_VERSION "\n");
}

// Lists --import-access-database, but the parser above does not register it; if it ever reached
// this class it would be reported as unknown.
QString CommandLine::helpText() const {
    if (chinese_)
        return QStringLiteral(
            "用法：korvane [选项]\n"
            "Korvane 收银系统：收银、打印小票、管理小店的销售记录。不带选项时打开登录窗口。\n"
            "\n"
            "选项：\n"
            "  -h, --help              显示本帮助后退出\n"
            "  -v, --version           显示版本号后退出\n"
            "  --copy-to-server URL    把本收银台的 RX.mdb（所有表连同 ID）复制到一个空的\n"
            "                          PostgreSQL 数据库（postgresql://用户@主机/数据库名），\n"
            "                          此后本收银台使用服务器上的数据。请在程序关闭时运行。\n"
            "  --import-access-database 旧文件 新文件 结果文件\n"
            "                          程序自己启动的辅助进程，用来读取旧版的 Access 数据文件，\n"
            "                          不需要手动运行\n"
            "\n"
            "也可使用 Qt 的标准选项（-platform 名称、-style 名称、-reverse 等）。\n"
            "\n"
            "数据文件夹：设置了 KORVANE_DATA_DIR 时用它；否则程序未安装且所在文件夹可写时用\n"
            "程序所在的文件夹；否则用 ~/.local/share/korvane。\n"
            "环境变量：KORVANE_DATA_DIR（数据文件夹）、KORVANE_DATABASE_URL（本次运行使用的\n"
            "服务器）、KORVANE_UPDATE_URL（启动时读取的更新公告页）。\n");
    // The English text mirrors the Chinese one line for line; a change to the options needs both.
    return QStringLiteral(
        "Usage: korvane [OPTION]\n"
        "Korvane point of sale: ring up sales, print receipts, keep a small shop's records.\n"
        "Without options it opens the login window.\n"
        "\n"
        "Options:\n"
        "  -h, --help              show this help and exit\n"
        "  -v, --version           show the version and exit\n"
        "  --copy-to-server URL    copy this till's RX.mdb, every table with its IDs, onto an\n"
        "                          empty PostgreSQL database (postgresql://USER@HOST/NAME);\n"
        "                          the till uses the server from then on. Run it while the\n"
        "                          program is closed.\n"
        "  --import-access-database OLD NEW RESULT\n"
        "                          the helper the program starts itself to read an old\n"
        "                          Access data file; not meant to be run by hand\n"
        "\n"
        "Qt's standard options (-platform NAME, -style NAME, -reverse, ...) are accepted too.\n"
        "\n"
        "Data folder: $KORVANE_DATA_DIR when set; else the program's own folder when it is\n"
        "writable and the program is not installed; else ~/.local/share/korvane.\n"
        "Environment: KORVANE_DATA_DIR (the data folder), KORVANE_DATABASE_URL (a server for\n"
        "this run), KORVANE_UPDATE_URL (an announcement page read at start).\n");
}
