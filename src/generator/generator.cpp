// Placeholder: the core issue replaces this file.
#include "generator.h"
