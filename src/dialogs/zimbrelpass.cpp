// Zimbrel Passwords: the main dialog.
#include "zimbrelpass.h"

ZimbrelPass::ZimbrelPass(QWidget *parent) : QDialog(parent)
{
    setupUi(this);
}
