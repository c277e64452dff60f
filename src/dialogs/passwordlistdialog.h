// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords: the list of a batch of passwords.
#pragma once

#include "ui_passwordlistdialog.h"

#include <QDialog>
#include <QFont>
#include <QList>
#include <QString>

#include <array>
#include <limits>
#include <memory>

class QClipboard;
class QListWidgetItem;

class PasswordListDialog final : public QDialog, public Ui::PasswordListDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PasswordListDialog)

public:
    // A row's width from the advances of its characters, in 64ths of a pixel, for one font.
    // Plain data once made, so the batch's workers can measure the rows they make.
    class RowWidths
    {
    public:
        // For texts with characters the table does not hold: those no password can hold.
        static constexpr qint64 unknown = std::numeric_limits<qint64>::max();

        explicit RowWidths(const QFont &font);
        // Whether these are the widths of `font`.
        bool isFor(const QFont &font) const { return font.key() == m_fontKey; }
        qint64 width(const QString &text) const;

    private:
        // The font's key rather than the font: a font kept past the application's end would
        // outlive the font engines it refers to.
        QString m_fontKey;
        static constexpr qint64 unmeasured = -1;
        std::array<qint64, 256> m_latin1{};
    };

    explicit PasswordListDialog(const QList<QString> &passwords, QWidget *parent = nullptr);
    // The widths in the font of the lists built so far; nothing before the first. GUI thread.
    static std::shared_ptr<const RowWidths> rowWidths();
    // Appends rows to a dialog that is not shown yet: a batch builds its dialog empty while the
    // passwords are being made, and fills it once they are all there. `widest` is the largest
    // width that `widths` gave the passwords, if they were measured already.
    void fill(const QList<QString> &passwords, const RowWidths *widths = nullptr,
              qint64 widest = RowWidths::unknown);

private slots:
    void slotCopyToClipboard(QListWidgetItem *item);
    void slotCopyListToClipboard();

private:
    QClipboard *clipboard = nullptr;
};
