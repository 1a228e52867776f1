import { SPINNER_LABEL } from "./texts";

/** A small turning arc in the current text colour. */
export function Spinner({ size = 14 }: { size?: number }) {
  return (
    <svg
      width={size}
      height={size}
      viewBox="0 0 50 50"
      role="img"
      aria-label={SPINNER_LABEL}
      style={{ verticalAlign: -2 }}
    >
      <circle cx="25" cy="25" r="20" fill="none" stroke="currentColor" strokeWidth="6" opacity="0.25" />
      <path d="M25 5 A20 20 0 0 1 25 45" fill="none" stroke="currentColor" strokeWidth="6">
        <animateTransform
          attributeName="transform"
          type="rotate"
          from="0 25 25"
          to="360 25 25"
          dur="0.6s"
          repeatCount="indefinite"
        />
      </path>
    </svg>
  );
}
