// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Zimbrel Passwords: whether a catalogue's text may stand for the program's own.
// The tags are compared as written rather than understood: a translation can then hold nothing
// the program's own text does not, whatever the toolkit's parser would make of it.
#include "translationfit.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QTextDocument>

namespace {

struct Markup
{
    QList<QStringView> tags; // from each '<' to its '>', or to the end of the text
    qsizetype depth = 0;     // how deep the elements nest at the most
};

// The element name after "<" or "</": letters and digits, as the toolkit's parser reads it.
QStringView tagName(QStringView tag)
{
    qsizetype from = tag.startsWith(u"</") ? 2 : 1;
    qsizetype to = from;
    while (to < tag.size() && tag[to].isLetterOrNumber())
        ++to;
    return tag.sliced(from, to - from);
}

// Elements that the toolkit's rich text never gives children.
bool isVoid(QStringView name)
{
    for (const QStringView e : {u"br", u"hr", u"img", u"meta"})
        if (name.compare(e, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

Markup readMarkup(QStringView text)
{
    Markup markup;
    // The names of the open elements; a closing tag ends the innermost of its name and every
    // element inside it, one with no open element of its name ends nothing.
    QList<QStringView> open;
    qsizetype pos = 0;
    while ((pos = text.indexOf(u'<', pos)) >= 0) {
        const qsizetype close = text.indexOf(u'>', pos);
        qsizetype end = close < 0 ? text.size() : close + 1;
        const QStringView name = tagName(text.sliced(pos, end - pos));
        const bool closing = text.sliced(pos).startsWith(u"</");
        // A style sheet is markup, not text: it could name files with url().
        if (!closing && name.compare(u"style", Qt::CaseInsensitive) == 0) {
            const qsizetype sheetEnd
                = text.indexOf(QStringView(u"</style"), end, Qt::CaseInsensitive);
            end = sheetEnd < 0 ? text.size() : sheetEnd;
        }
        const QStringView tag = text.sliced(pos, end - pos);
        markup.tags.append(tag);
        pos = end;
        if (closing) {
            for (qsizetype i = open.size() - 1; i >= 0; --i) {
                if (open[i].compare(name, Qt::CaseInsensitive) == 0) {
                    open.resize(i);
                    break;
                }
            }
        } else if (!tag.startsWith(u"<!") && !tag.startsWith(u"<?") && !tag.endsWith(u"/>")
                   && !isVoid(name)) {
            open.append(name);
            markup.depth = qMax(markup.depth, open.size());
        }
    }
    return markup;
}

} // namespace

bool translationFits(QStringView source, QStringView translation)
{
    if (translation.size() > maxTranslationLength(source.size()))
        return false;
    // The widgets decide the same way whether a text is rich.
    if (!Qt::mightBeRichText(source.toString()))
        return !Qt::mightBeRichText(translation.toString());
    const Markup own = readMarkup(source);
    const Markup theirs = readMarkup(translation);
    if (theirs.depth > own.depth)
        return false;
    const QSet<QStringView> allowed(own.tags.cbegin(), own.tags.cend());
    for (const QStringView tag : theirs.tags)
        if (!allowed.contains(tag))
            return false;
    return true;
}
