// Service worker of the offline web variant.
