// Placeholder: the core issue replaces this file.
#include "randomsource.h"

SystemRandom::SystemRandom() : m_block{}, m_bytePos(0) {}
SystemRandom::~SystemRandom() = default;
quint32 SystemRandom::bounded(quint32) { return 0; }
void SystemRandom::refill() {}
