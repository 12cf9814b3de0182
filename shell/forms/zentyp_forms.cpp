// The product classes add nothing; this file gives their meta-object code a home.
#include "shell/forms/zentyp_forms.h"
