import { supportEmailAddress } from "../config";
import { openUrl } from "../lib/bridge";
import { alert } from "../lib/notices";

/** Opens a support e-mail; without a mail program the user gets the address to write to. */
export async function openSupport(address: string = supportEmailAddress): Promise<void> {
  try {
    await openUrl(`mailto:${address}`);
  } catch (error) {
    console.error("Support-Link konnte nicht geöffnet werden:", error);
    alert(`Bitte sende eine E-Mail an: ${address}`);
  }
}
