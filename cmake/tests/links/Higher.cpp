// A higher module's archive that calls into a lower one, as it may.
int ZnLinkCheckLower();

int ZnLinkCheckHigher() { return 1; }

int ZnLinkCheckHigherUsesLower() { return ZnLinkCheckLower(); }
