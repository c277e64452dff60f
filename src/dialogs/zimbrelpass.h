// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords: the main dialog.
// Reads its controls into an options record, asks the generator core, and shows the result.
#pragma once

#include "generator/generator.h"
#include "generator/options.h"
#include "generator/randomsource.h"
#include "ui_zimbrelpass.h"

#include <QDialog>
#include <QString>

class QClipboard;

class ZimbrelPass final : public QDialog, public Ui::ZimbrelPassDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ZimbrelPass)
    friend class TestZimbrelPass;

public:
    explicit ZimbrelPass(QWidget *parent = nullptr);

private slots:
    void slotGeneratePass();
    void slotGenerateKey();
    // The source is seeded, where it is, by the caller just before.
    QString slotGenRandomPassRoutine(RandomSource &random);
    void slotShowAbout();
    void slotControlCopy(const QString &inStr);
    void slotChangeQuality(int value);
    void slotGenMultiPass(int num);
    void slotCopyToClipboard();

private:
    Options currentOptions() const;
    bool acceptOptions(Refusal refusal);
    void showStrength();

    QString strLowerCase;
    QString strUpperCase;
    QString strNumeric;
    QString strSpecial;
    QString strExcludeSymbols;
    QClipboard *clipboard = nullptr;

    // Repeat mode must give the same password on every platform, so it has its own
    // deterministic source; everything else draws from the operating system.
    CrtRandom m_repeatRandom;
    SystemRandom m_systemRandom;
    // While the slider sets its preset, which touches several controls, the figure waits.
    bool m_applyingPreset = false;
};
