// Build-time settings of the frame, taken from Vite environment variables when the page is built:
//
//   VITE_UPDATE_SERVER_ADDRESS  HTTPS origin of the download server (scheme and host, no trailing
//                               slash). It serves "/downloads/version.txt" to a cross-origin GET
//                               from the page and "/downloads/Hourloom-latest.msi" to the installer.
//                               Default: "https://downloads.hourloom.example"
//   VITE_SUPPORT_EMAIL_ADDRESS  address of the support menu item and its mailto: link.
//                               Default: "support@hourloom.example"
//
// Example: VITE_UPDATE_SERVER_ADDRESS=https://downloads.example.com npm run build

const DEFAULT_UPDATE_SERVER_ADDRESS = "https://downloads.hourloom.example";
const DEFAULT_SUPPORT_EMAIL_ADDRESS = "support@hourloom.example";

function setting(value: string | undefined, fallback: string): string {
  const trimmed = value?.trim();
  return trimmed ? trimmed : fallback;
}

/** The address is joined with absolute paths, so a trailing slash would double up. */
export const updateServerAddress = setting(
  import.meta.env.VITE_UPDATE_SERVER_ADDRESS,
  DEFAULT_UPDATE_SERVER_ADDRESS,
).replace(/\/+$/, "");

export const supportEmailAddress = setting(import.meta.env.VITE_SUPPORT_EMAIL_ADDRESS, DEFAULT_SUPPORT_EMAIL_ADDRESS);
