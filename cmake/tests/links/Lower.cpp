// A lower module's archive that calls into a higher one: the link check must refuse it.
int ZnLinkCheckHigher();

int ZnLinkCheckLower() { return ZnLinkCheckHigher(); }
