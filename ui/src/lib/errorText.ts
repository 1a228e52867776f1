// How a rejected command becomes the text the user sees. Commands reject with their German error
// text; an Error (or anything with a message) shows its message.

function messageOf(error: unknown): string | undefined {
  if (typeof error === "object" && error !== null && "message" in error) {
    const message = (error as { message: unknown }).message;
    if (message !== undefined && message !== null) return String(message);
  }
  return undefined;
}

/** The rejection's own text or message; `otherwise` words anything that carries neither. */
export function errorText(error: unknown, otherwise: (error: unknown) => string = String): string {
  if (typeof error === "string") return error;
  return messageOf(error) ?? otherwise(error);
}
