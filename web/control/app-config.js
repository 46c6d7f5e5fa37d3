// Build settings of the control page: the outside addresses of the About row and the version
// it names. The product sends nothing anywhere; these open only when the teacher clicks them.
export const APP_VERSION_LABEL = 'Tavlo · v4.6';
export const OFFICIAL_SITE_URL = 'https://tavlo.github.io/';
export const SOURCE_REPO_URL = 'https://github.com/tavlo/tavlo';
