#pragma once

#include <QDialog>

#include <functional>

class Prompter;
class QLabel;
class QLineEdit;
class QRadioButton;
class TillSettings;

// Where this till keeps the shop's data: the local file or a PostgreSQL server. A server's
// address is written only after a connection to it succeeded.
class ServerSettingsDialog : public QDialog {
    Q_OBJECT
public:
    ServerSettingsDialog(TillSettings& settings, Prompter& prompter, QWidget* parent = nullptr);

    // The address the form describes; empty for the local file. *problem says what is wrong.
    QString address(QString* problem) const;
    // Connects as a till would; the result shows under the form. True when it succeeded.
    bool testConnection();
    // Tests, then writes the address; the dialog closes when both succeeded.
    void save();
    // For moving the data: only a server may be chosen, and `step` runs once the connection
    // succeeded and before the address is written; its false (with *problem) writes nothing.
    void beforeSaving(const QString& buttonText, std::function<bool(const QString& url, QString* problem)> step);

private:
    void showAddress(const QString& url);
    void enableServerFields();

    TillSettings& settings_;
    Prompter& prompter_;
    QRadioButton* localFile_;
    QRadioButton* server_;
    QLineEdit* host_;
    QLineEdit* port_;
    QLineEdit* database_;
    QLineEdit* user_;
    QLineEdit* password_;
    QLabel* result_;
    class QPushButton* saveButton_;
    std::function<bool(const QString&, QString*)> beforeSaving_;
    // libpq options of the address read from the file, kept as they were.
    QString options_;
};
